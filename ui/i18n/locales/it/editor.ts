const editor = {
  editor: {
    heading1: "Titolo 1",
    heading2: "Titolo 2",
    heading3: "Titolo 3",
    bold: "Grassetto (Ctrl+B)",
    italic: "Corsivo (Ctrl+I)",
    strikethrough: "Barrato",
    unorderedList: "Elenco puntato",
    orderedList: "Elenco numerato",
    taskList: "Elenco di attività",
    inlineCode: "Codice in linea",
    codeBlock: "Blocco di codice",
    link: "Collegamento",
    blockquote: "Citazione",
    rawMarkdown: "Markdown grezzo",
    splitView: "Vista divisa",
    preview: "Anteprima",
    save: "Salva (Ctrl+S)",
    exitEditMode: "Esci dalla modalità modifica (Esc)",
    raw: "Grezzo",
    split: "Divisa",
    previewLabel: "Anteprima",
    encodingNotKept: "Questo file non è testo UTF-8: la sua codifica non può essere conservata, quindi si apre in sola lettura.",
  },
};

export default editor;
