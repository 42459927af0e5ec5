const editor = {
  editor: {
    heading1: "标题 1",
    heading2: "标题 2",
    heading3: "标题 3",
    bold: "粗体 (Ctrl+B)",
    italic: "斜体 (Ctrl+I)",
    strikethrough: "删除线",
    unorderedList: "无序列表",
    orderedList: "有序列表",
    taskList: "任务列表",
    inlineCode: "行内代码",
    codeBlock: "代码块",
    link: "链接",
    blockquote: "引用",
    rawMarkdown: "Markdown 源码",
    splitView: "分栏视图",
    preview: "预览",
    save: "保存 (Ctrl+S)",
    exitEditMode: "退出编辑模式 (Esc)",
    raw: "源码",
    split: "分栏",
    previewLabel: "预览",
    encodingNotKept: "此文件不是 UTF-8 文本：无法保留其编码，因此以只读方式打开。",
  },
};

export default editor;
