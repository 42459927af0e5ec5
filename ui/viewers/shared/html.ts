export const escapeHtml = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
export const escapeAttribute = (text: string) => escapeHtml(text).replace(/"/g, "&quot;");
/** Link targets that would run script are shown as text instead. */
export const isScriptTarget = (target: string) => /^\s*javascript:/i.test(target);
