const editor = {
  editor: {
    heading1: "Überschrift 1",
    heading2: "Überschrift 2",
    heading3: "Überschrift 3",
    bold: "Fett (Ctrl+B)",
    italic: "Kursiv (Ctrl+I)",
    strikethrough: "Durchgestrichen",
    unorderedList: "Aufzählung",
    orderedList: "Nummerierte Liste",
    taskList: "Aufgabenliste",
    inlineCode: "Inline-Code",
    codeBlock: "Codeblock",
    link: "Link",
    blockquote: "Zitat",
    rawMarkdown: "Markdown-Quelltext",
    splitView: "Geteilte Ansicht",
    preview: "Vorschau",
    save: "Speichern (Ctrl+S)",
    exitEditMode: "Bearbeitungsmodus beenden (Esc)",
    raw: "Quelltext",
    split: "Geteilt",
    previewLabel: "Vorschau",
    encodingNotKept: "Diese Datei ist kein UTF-8-Text: Ihre Kodierung kann nicht erhalten werden, daher wird sie schreibgeschützt geöffnet.",
  },
};

export default editor;
