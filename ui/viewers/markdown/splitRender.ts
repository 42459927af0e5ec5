import type { Definition } from "mdast";
import { capNesting } from "./nesting";
import { cutParts, seemingLabels } from "./partCuts";
import { joinCalls, PartRenderer, renderFootnotes } from "./partRender";
import type { NoteCalls, ParsedPart, PartPiece, SluggedPart } from "./partRender";
import type { RenderedHeading } from "./pipeline";
import { leadingBlocks } from "./leadingBlocks";
import { blocksHtml } from "./blockHtml";
import { renderMarkdownTree } from "./renderTree";
import type { RenderReply, RenderRequest } from "./renderJob";

// A long text's parse and transform take seconds in one thread; cut into parts, each rendered by
// a worker of its own, it takes about the longest part's time. The parts' renders are the
// whole's, stretch by stretch (see partRender.ts); what the parts must know of each other passes
// through here, and their markup goes to the page in the text's order.

/** Below this a text is rendered in one piece: the parts' workers would start slower than it renders. */
export const SPLIT_TEXT = 128 * 1024;
/** No part is shorter than this. */
export const LEAST_PART = 48 * 1024;

export type PartRequest =
  | { kind: "parse"; text: string; offset: number; lineOffset: number; labels: { links: string[]; notes: string[] } }
  | { kind: "transform"; before: Definition[]; after: Definition[]; calls: NoteCalls; abbreviations: Array<[string, string]> }
  | { kind: "finish"; texts: string[]; pieceWeight: number };

export type PartReply =
  | { kind: "parsed"; part: ParsedPart }
  | { kind: "transformed"; part: SluggedPart }
  | { kind: "piece"; piece: PartPiece }
  | { kind: "finished" }
  | { kind: "failed"; message: string };

/** A part's worker as the text's renderer speaks to it. */
export interface PartPort {
  postMessage(message: PartRequest): void;
  onmessage: ((event: MessageEvent<PartReply>) => void) | null;
  onerror?: ((event: ErrorEvent) => void) | null;
  terminate(): void;
}

export interface SplitOptions {
  /** At most this many parts. */
  count: number;
  /** About this many nodes go through the last steps, and to the page, at a time. */
  pieceWeight: number;
  /** The shortest part, and the shortest text that is cut (defaults: `LEAST_PART`, `SPLIT_TEXT`). */
  least?: number;
  from?: number;
  /** Where to cut instead (the parts' starts), for tests. */
  cuts?: (text: string) => number[];
}

/** What answers the text's renderer in a part's worker: one part at a time. */
export function partAnswerer(): (message: PartRequest, post: (reply: PartReply) => void) => void {
  let part: PartRenderer | null = null;
  return (message, post) => answerPart(message, post);

  function answerPart(message: PartRequest, post: (reply: PartReply) => void): void {
    try {
      if (message.kind === "parse") {
        part = new PartRenderer(message.text, message.offset, message.lineOffset);
        post({ kind: "parsed", part: part.parse(message.labels) });
      } else if (message.kind === "transform") {
        if (!part) throw new Error("No part to transform");
        post({ kind: "transformed", part: part.transform(message.before, message.after, message.calls, message.abbreviations) });
      } else {
        if (!part) throw new Error("No part to finish");
        part.finish(message.texts, message.pieceWeight, (piece) => post({ kind: "piece", piece }));
        part = null;
        post({ kind: "finished" });
      }
    } catch (error) {
      part = null;
      post({ kind: "failed", message: error instanceof Error ? error.message : String(error) });
    }
  }
}

export function isPartRequest(message: unknown): message is PartRequest {
  return typeof message === "object" && message !== null && "kind" in message;
}

class PartFailed extends Error {}

/** One part's worker, its replies waited for in turn. */
class Part {
  private waiting: Array<(reply: PartReply) => void> = [];
  private replies: PartReply[] = [];
  onPiece: ((piece: PartPiece) => void) | null = null;

  constructor(
    readonly port: PartPort,
    readonly text: string,
    readonly offset: number,
    readonly lineOffset: number,
  ) {
    port.onmessage = (event) => this.take(event.data);
    port.onerror = (event) => {
      event.preventDefault();
      this.take({ kind: "failed", message: event.message || "A part's renderer stopped" });
    };
  }

  private take(reply: PartReply): void {
    if (reply.kind === "piece" && this.onPiece) {
      this.onPiece(reply.piece);
      return;
    }
    const next = this.waiting.shift();
    if (next) next(reply);
    else this.replies.push(reply);
  }

  /** The next reply that is not a piece. */
  next(): Promise<PartReply> {
    const ready = this.replies.shift();
    if (ready) return Promise.resolve(ready);
    return new Promise((resolve) => this.waiting.push(resolve));
  }

  async expect<K extends PartReply["kind"]>(kind: K): Promise<Extract<PartReply, { kind: K }>> {
    const reply = await this.next();
    if (reply.kind === "failed") throw new PartFailed(reply.message);
    if (reply.kind !== kind) throw new PartFailed(`A part answered ${reply.kind} for ${kind}`);
    return reply as Extract<PartReply, { kind: K }>;
  }
}

/** The line feeds in `text` from `from` to before `to`. */
function countLines(text: string, from: number, to: number): number {
  let lines = 0;
  for (let at = text.indexOf("\n", from); at !== -1 && at < to; at = text.indexOf("\n", at + 1)) lines += 1;
  return lines;
}

const missing = (labels: string[], known: Set<string>) => labels.some((label) => !known.has(label));

/**
 * Renders a long text in parts, each in a port `spawn` makes, posting the replies a single render
 * posts (the leading blocks, the parts in order, the end). Answers false, having posted no more
 * than the leading blocks, where the text is not worth cutting, cannot be cut, or the parts show
 * it would not render as the whole does: the caller then renders it whole.
 */
export async function renderInParts(
  request: Extract<RenderRequest, { type: "render" }>,
  post: (reply: RenderReply) => void,
  spawn: () => PartPort,
  options: SplitOptions,
): Promise<boolean> {
  const { id, source, leadingLimit } = request;
  const { pieceWeight, least = LEAST_PART } = options;
  if (source.length < (options.from ?? SPLIT_TEXT)) return false;
  const text = capNesting(source);
  const cuts = options.cuts ? options.cuts(text) : cutParts(text, options.count, least);
  if (cuts.length === 0) return false;
  // The first screen first: the parts' workers starting meanwhile took the cores it needs.
  const leading = leadingBlocks(source, leadingLimit);
  if (leading !== source) {
    const { tree } = renderMarkdownTree(leading);
    post({ id, type: "leading", blocks: blocksHtml(tree.children), end: leading.length });
  }
  const bounds = [0, ...cuts, text.length];
  // The parser drops a leading byte-order mark: the whole's places count from after it.
  const mark = text.startsWith("\uFEFF") ? 1 : 0;
  const parts: Part[] = [];
  let lineOffset = 0;
  for (let index = 0; index + 1 < bounds.length; index += 1) {
    const start = bounds[index];
    if (index > 0) lineOffset += countLines(text, bounds[index - 1], start);
    parts.push(new Part(spawn(), text.slice(start, bounds[index + 1]), index > 0 ? start - mark : start, lineOffset));
  }
  const stop = () => {
    for (const each of parts) each.port.terminate();
  };
  let delivering = false;
  try {
    let labels = seemingLabels(text);
    for (const each of parts) each.port.postMessage({ kind: "parse", text: each.text, offset: each.offset, lineOffset: each.lineOffset, labels });

    let parsed = await Promise.all(parts.map((each) => each.expect("parsed")));
    const last = parts.length - 1;
    if (parsed.some(({ part: found }, index) => (index < last && found.runsOn) || (index > 0 && found.closesBefore))) {
      stop();
      return false;
    }
    const links = new Set(parsed.flatMap(({ part: found }) => found.links));
    const notes = new Set(parsed.flatMap(({ part: found }) => found.notes));
    const seededLinks = new Set(labels.links);
    const seededNotes = new Set(labels.notes);
    // A label the scan took for a definition, used by a reference, or a definition it missed:
    // parsed again knowing the document's labels exactly.
    const wrong = parsed.map(({ part: found }) => missing(found.usedLinks, links) || missing(found.usedNotes, notes));
    const unseen = missing([...links], seededLinks) || missing([...notes], seededNotes);
    if (unseen || wrong.some(Boolean)) {
      labels = { links: [...links], notes: [...notes] };
      const again = parts.map((each, index) => {
        if (!unseen && !wrong[index]) return Promise.resolve(parsed[index]);
        each.port.postMessage({ kind: "parse", text: each.text, offset: each.offset, lineOffset: each.lineOffset, labels });
        return each.expect("parsed");
      });
      parsed = await Promise.all(again);
    }

    const found = parsed.map((reply) => reply.part);
    const abbreviations = new Map<string, string>();
    for (const each of found) for (const [name, expansion] of each.abbreviations) abbreviations.set(name, expansion);
    const abbreviationList = [...abbreviations];
    const allCalls = found.map((each) => each.calls);
    parts.forEach((each, index) => {
      each.port.postMessage({
        kind: "transform",
        before: found.slice(0, index).flatMap((other) => other.definitions),
        after: found.slice(index + 1).flatMap((other) => other.definitions),
        calls: joinCalls(allCalls.slice(0, index)),
        abbreviations: abbreviationList,
      });
    });

    // Each part's headings are numbered on from the texts of those before it, as they come in.
    const slugged: Array<SluggedPart | null> = parts.map(() => null);
    let numbered = 0;
    const numberReady = () => {
      while (numbered < parts.length && slugged.slice(0, numbered).every((each) => each !== null)) {
        const texts = slugged.slice(0, numbered).flatMap((each) => each!.texts);
        parts[numbered].port.postMessage({ kind: "finish", texts, pieceWeight });
        numbered += 1;
      }
    };

    // The markup goes to the page in the text's order, in replies of about `partWeight` blocks' weight.
    const headings: RenderedHeading[] = [];
    let previous = 0;
    const deliver = (piece: PartPiece, offset: number) => {
      delivering = true;
      const ends = piece.ends.map((end) => {
        previous = end === null ? previous : Math.max(previous, end + offset);
        return previous;
      });
      headings.push(...piece.headings);
      if (piece.blocks.length > 0) post({ id, type: "part", blocks: piece.blocks, ends });
    };
    const held: PartPiece[][] = parts.map(() => []);
    let current = -1;
    let join: (piece: PartPiece) => void = () => {};
    parts.forEach((each, index) => {
      each.onPiece = (piece) => {
        if (index === current) join(piece);
        else held[index].push(piece);
      };
    });

    const transformed = parts.map((each, index) =>
      each.expect("transformed").then((reply) => {
        slugged[index] = reply.part;
        numberReady();
      }),
    );
    numberReady();
    await Promise.all(transformed);
    let filled = false;
    for (let index = 0; index < parts.length; index += 1) {
      const each = parts[index];
      // The whole's tree has a line feed between one stretch's last node and the next one's first.
      if (filled && slugged[index]!.filled) deliver({ blocks: ["\n"], ends: [null], headings: [] }, 0);
      filled ||= slugged[index]!.filled;
      join = (piece) => deliver(piece, each.offset);
      current = index;
      for (const piece of held[index].splice(0)) join(piece);
      await each.expect("finished");
    }

    const allSlugged = slugged as SluggedPart[];
    renderFootnotes(
      text,
      found.flatMap((each) => each.definitions),
      allSlugged.flatMap((each) => each.notes),
      joinCalls(allCalls),
      allSlugged.flatMap((each) => each.texts),
      (piece) => deliver(piece, 0),
    );
    post({ id, type: "done", headings, split: true });
    return true;
  } catch (error) {
    // A part that failed before any of its markup went out: the text is rendered whole instead.
    if (error instanceof PartFailed && !delivering) return false;
    throw error;
  } finally {
    stop();
  }
}
