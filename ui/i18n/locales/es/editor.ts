const editor = {
  editor: {
    heading1: "Título 1",
    heading2: "Título 2",
    heading3: "Título 3",
    bold: "Negrita (Ctrl+B)",
    italic: "Cursiva (Ctrl+I)",
    strikethrough: "Tachado",
    unorderedList: "Lista con viñetas",
    orderedList: "Lista numerada",
    taskList: "Lista de tareas",
    inlineCode: "Código en línea",
    codeBlock: "Bloque de código",
    link: "Enlace",
    blockquote: "Cita",
    rawMarkdown: "Markdown sin formato",
    splitView: "Vista dividida",
    preview: "Vista previa",
    save: "Guardar (Ctrl+S)",
    exitEditMode: "Salir del modo edición (Esc)",
    raw: "Sin formato",
    split: "Dividida",
    previewLabel: "Vista previa",
    encodingNotKept: "Este archivo no es texto UTF-8: su codificación no se puede conservar, así que se abre en solo lectura.",
  },
};

export default editor;
