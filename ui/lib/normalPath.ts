// One file, one name: an absolute path without empty, "." or ".." steps, as tabs and the tree
// know a file. Relative or drive-letter paths are left as they are.

export function normalPath(path: string): string {
  if (!path.startsWith("/")) return path;
  const steps: string[] = [];
  for (const step of path.split("/")) {
    if (step === "" || step === ".") continue;
    if (step === "..") steps.pop();
    else steps.push(step);
  }
  return `/${steps.join("/")}`;
}
