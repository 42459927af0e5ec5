import type { Event } from "micromark-util-types";

type Change = [at: number, remove: number, add: Event[]];

/**
 * The Markdown parser's batch of edits to its event list, used in place of its own copy through a
 * build alias. Same results; `consume` leaves the events before the first edit where they are.
 * The parser applies a batch each time a list item or block quote ends, and the original copied
 * the whole document's events out and back every time, which made long documents quadratic.
 */
export class EditMap {
  index = new Map<number, Change>();
  map: Change[] = [];

  add(index: number, remove: number, add: Event[]): undefined {
    addImplementation(this, index, remove, add, false);
  }

  addBefore(index: number, remove: number, add: Event[]): undefined {
    addImplementation(this, index, remove, add, true);
  }

  consume(events: Event[]): undefined {
    this.map.sort((a, b) => a[0] - b[0]);
    if (this.map.length === 0) return;
    const pieces: Event[][] = [];
    for (let index = this.map.length - 1; index >= 0; index -= 1) {
      const [at, remove, add] = this.map[index];
      pieces.push(events.slice(at + remove), add);
      events.length = at;
    }
    for (let piece = pieces.pop(); piece; piece = pieces.pop()) {
      for (const event of piece) events.push(event);
    }
    this.map.length = 0;
    this.index.clear();
  }
}

function addImplementation(editMap: EditMap, at: number, remove: number, add: Event[], before: boolean): undefined {
  if (remove === 0 && add.length === 0) return;
  const existing = editMap.index.get(at);
  if (existing) {
    existing[1] += remove;
    if (before) {
      add.push(...existing[2]);
      existing[2] = add;
    } else {
      existing[2].push(...add);
    }
    return;
  }
  const change: Change = [at, remove, add];
  editMap.map.push(change);
  editMap.index.set(at, change);
}
