const editor = {
  editor: {
    heading1: "Heading 1",
    heading2: "Heading 2",
    heading3: "Heading 3",
    bold: "Bold (Ctrl+B)",
    italic: "Italic (Ctrl+I)",
    strikethrough: "Strikethrough",
    unorderedList: "Unordered list",
    orderedList: "Ordered list",
    taskList: "Task list",
    inlineCode: "Inline code",
    codeBlock: "Code block",
    link: "Link",
    blockquote: "Blockquote",
    rawMarkdown: "Raw Markdown",
    splitView: "Split view",
    preview: "Preview",
    save: "Save (Ctrl+S)",
    exitEditMode: "Exit edit mode (Esc)",
    raw: "Raw",
    split: "Split",
    previewLabel: "Preview",
    encodingNotKept: "This file is not UTF-8 text: its encoding cannot be kept, so it opens read-only.",
  },
};

export default editor;
