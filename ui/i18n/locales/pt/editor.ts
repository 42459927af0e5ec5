const editor = {
  editor: {
    heading1: "Título 1",
    heading2: "Título 2",
    heading3: "Título 3",
    bold: "Negrito (Ctrl+B)",
    italic: "Itálico (Ctrl+I)",
    strikethrough: "Tachado",
    unorderedList: "Lista com marcadores",
    orderedList: "Lista numerada",
    taskList: "Lista de tarefas",
    inlineCode: "Código em linha",
    codeBlock: "Bloco de código",
    link: "Link",
    blockquote: "Citação",
    rawMarkdown: "Markdown bruto",
    splitView: "Visão dividida",
    preview: "Pré-visualização",
    save: "Salvar (Ctrl+S)",
    exitEditMode: "Sair do modo de edição (Esc)",
    raw: "Bruto",
    split: "Dividido",
    previewLabel: "Pré-visualização",
    encodingNotKept: "Este arquivo não é texto UTF-8: sua codificação não pode ser mantida, por isso ele abre somente para leitura.",
  },
};

export default editor;
