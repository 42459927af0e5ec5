export { buildDataTree, collectExpandablePaths, hasChildren, joinPath, renameKeyAtPath, setValueAtPath, VALUE_TYPE_COLORS } from "./dataTree";
export type { DataNodeType, DataTreeNode } from "./dataTree";
