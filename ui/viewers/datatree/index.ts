export { buildDataTree, collectExpandablePaths, hasChildren, joinPath, renameKeyAtPath, setValueAtPath, VALUE_TYPE_COLORS } from "./dataTree";
export type { DataNodeType, DataTreeNode } from "./dataTree";
export { isSecretEntry, isSecretKey, isSecretValue, SECRET_KEY_NAMES, SECRET_KEY_WORDS, SECRET_VALUE_PREFIXES } from "./secrets";
export { bulletCount, MaskedValue, MaskSwitch, PadlockIcon, useMaskFlag } from "./MaskedValue";
