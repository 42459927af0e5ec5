const editor = {
  editor: {
    heading1: "Заголовок 1",
    heading2: "Заголовок 2",
    heading3: "Заголовок 3",
    bold: "Жирный (Ctrl+B)",
    italic: "Курсив (Ctrl+I)",
    strikethrough: "Зачёркнутый",
    unorderedList: "Маркированный список",
    orderedList: "Нумерованный список",
    taskList: "Список задач",
    inlineCode: "Код в строке",
    codeBlock: "Блок кода",
    link: "Ссылка",
    blockquote: "Цитата",
    rawMarkdown: "Исходный Markdown",
    splitView: "Разделённый вид",
    preview: "Просмотр",
    save: "Сохранить (Ctrl+S)",
    exitEditMode: "Выйти из режима редактирования (Esc)",
    raw: "Исходник",
    split: "Разделённый",
    previewLabel: "Просмотр",
    encodingNotKept: "Этот файл не является текстом в UTF-8: его кодировку нельзя сохранить, поэтому он открыт только для чтения.",
  },
};

export default editor;
