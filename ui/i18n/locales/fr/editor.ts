const editor = {
  editor: {
    heading1: "Titre 1",
    heading2: "Titre 2",
    heading3: "Titre 3",
    bold: "Gras (Ctrl+B)",
    italic: "Italique (Ctrl+I)",
    strikethrough: "Barré",
    unorderedList: "Liste à puces",
    orderedList: "Liste numérotée",
    taskList: "Liste de tâches",
    inlineCode: "Code en ligne",
    codeBlock: "Bloc de code",
    link: "Lien",
    blockquote: "Citation",
    rawMarkdown: "Markdown brut",
    splitView: "Vue partagée",
    preview: "Aperçu",
    save: "Enregistrer (Ctrl+S)",
    exitEditMode: "Quitter le mode édition (Esc)",
    raw: "Brut",
    split: "Partagé",
    previewLabel: "Aperçu",
    encodingNotKept: "Ce fichier n'est pas du texte UTF-8 : son encodage ne peut pas être conservé, il s'ouvre donc en lecture seule.",
  },
};

export default editor;
