// An IntersectionObserver for jsdom, which has none: a test reports boxes as the view would.

export class FakeObserver {
  static made: FakeObserver[] = [];
  readonly targets = new Set<Element>();
  constructor(
    private readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit = {},
  ) {
    FakeObserver.made.push(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
  takeRecords() {
    return [];
  }
  report(targets: Element[], isIntersecting: boolean, height = 400) {
    const watched = targets.filter((target) => this.targets.has(target));
    const rootBounds = { height: 800 } as DOMRectReadOnly;
    const entries = watched.map((target) => ({ target, isIntersecting, rootBounds, boundingClientRect: { height } as DOMRectReadOnly }) as IntersectionObserverEntry);
    if (entries.length > 0) this.callback(entries, this as unknown as IntersectionObserver);
  }
}


export const margin = (observer: FakeObserver) => parseFloat(String(observer.options.rootMargin));

/** The two observers a long document's slices were last given: near the view, and far from it. */
export function sliceObservers(): { near: FakeObserver; far: FakeObserver } {
  const [near, far] = FakeObserver.made.slice(-2).sort((a, b) => margin(a) - margin(b));
  return { near, far };
}
