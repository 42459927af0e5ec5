/** One node of a parsed document, as the tree, graph and XML viewers show it. */
export type DataNodeType = "string" | "number" | "boolean" | "null" | "array" | "object";

export interface DataTreeNode {
  key: string;
  value: unknown;
  type: DataNodeType;
  children?: DataTreeNode[];
  childCount?: number;
  /** The scalar as the file writes it, where its reader's value would show it otherwise (`3.0`, `0x1F`, a big integer). */
  raw?: string;
}

/** Colour of a displayed value by node type; the scalar colours stay fixed whatever the theme. */
export const VALUE_TYPE_COLORS: Record<DataNodeType, string> = {
  string: "#22863a",
  number: "#005cc5",
  boolean: "#d73a49",
  null: "#6a737d",
  object: "var(--theme-text-primary)",
  array: "var(--theme-text-primary)",
};

export function buildDataTree(key: string, value: unknown): DataTreeNode {
  if (value === null || value === undefined) return { key, value: null, type: "null" };
  if (typeof value === "string") return { key, value, type: "string" };
  if (typeof value === "number" || typeof value === "bigint") return { key, value, type: "number" };
  if (typeof value === "boolean") return { key, value, type: "boolean" };
  if (Array.isArray(value)) {
    const children = new Array<DataTreeNode>(value.length);
    for (let index = 0; index < value.length; index += 1) children[index] = buildDataTree(String(index), value[index]);
    return { key, value, type: "array", children, childCount: value.length };
  }
  if (typeof value === "object") {
    const children: DataTreeNode[] = [];
    for (const name of Object.keys(value)) children.push(buildDataTree(name, (value as Record<string, unknown>)[name]));
    return { key, value, type: "object", children, childCount: children.length };
  }
  return { key, value: String(value), type: "string" };
}

export function hasChildren(node: DataTreeNode): boolean {
  return node.children !== undefined && node.children.length > 0;
}

export function joinPath(prefix: string, key: string): string {
  return prefix === "" ? key : `${prefix}.${key}`;
}

/** Paths of every node with at least one child, each parent before its descendants. */
export function collectExpandablePaths(nodes: DataTreeNode[], prefix = ""): string[] {
  const paths: string[] = [];
  const walk = (list: DataTreeNode[], base: string) => {
    for (const node of list) {
      if (!node.children || node.children.length === 0) continue;
      const path = joinPath(base, node.key);
      paths.push(path);
      walk(node.children, path);
    }
  };
  walk(nodes, prefix);
  return paths;
}

type Container = Record<string, unknown> | unknown[];

function isContainer(value: unknown): value is Container {
  return value !== null && typeof value === "object";
}

// Only own members are followed: a crafted name such as "__proto__" must never lead into the
// prototype chain and change objects outside the document.
function ownMember(container: Container, name: string): unknown {
  return Object.hasOwn(container, name) ? (container as Record<string, unknown>)[name] : undefined;
}

function parentOf(document: unknown, segments: readonly string[]): Container | null {
  let current: unknown = document;
  for (let index = 0; index < segments.length - 1; index += 1) {
    if (!isContainer(current)) return null;
    current = ownMember(current, segments[index]);
  }
  return isContainer(current) ? current : null;
}

function defineMember(container: Container, name: string, value: unknown): void {
  Object.defineProperty(container, name, { value, writable: true, enumerable: true, configurable: true });
}

/** Sets the member or element named by the path, in place; a path that leads nowhere changes nothing. */
export function setValueAtPath(document: unknown, path: string, newValue: unknown): void {
  setValueAtSegments(document, path.split("."), newValue);
}

/** `setValueAtPath` with the member names given one by one, so a name may hold a full stop. */
export function setValueAtSegments(document: unknown, segments: readonly string[], newValue: unknown): void {
  const parent = parentOf(document, segments);
  if (!parent) return;
  const last = segments[segments.length - 1];
  if (Array.isArray(parent) || Object.hasOwn(parent, last)) (parent as Record<string, unknown>)[last] = newValue;
  else defineMember(parent, last, newValue);
}

/**
 * Renames an object member in place, keeping its position among its siblings. Array elements keep
 * their indexes; a name another member already has is refused, so neither value is lost.
 */
export function renameKeyAtPath(document: unknown, path: string, newName: string): void {
  renameKeyAtSegments(document, path.split("."), newName);
}

export function renameKeyAtSegments(document: unknown, segments: readonly string[], newName: string): void {
  const parent = parentOf(document, segments);
  if (!parent || Array.isArray(parent)) return;
  const oldName = segments[segments.length - 1];
  if (!Object.hasOwn(parent, oldName) || newName === oldName || Object.hasOwn(parent, newName)) return;
  const entries = Object.keys(parent).map((name) => [name === oldName ? newName : name, parent[name]] as const);
  for (const name of Object.keys(parent)) delete parent[name];
  for (const [name, value] of entries) defineMember(parent, name, value);
}
