const editor = {
  editor: {
    heading1: "Tiêu đề 1",
    heading2: "Tiêu đề 2",
    heading3: "Tiêu đề 3",
    bold: "In đậm (Ctrl+B)",
    italic: "In nghiêng (Ctrl+I)",
    strikethrough: "Gạch ngang",
    unorderedList: "Danh sách dấu đầu dòng",
    orderedList: "Danh sách đánh số",
    taskList: "Danh sách việc cần làm",
    inlineCode: "Mã nội dòng",
    codeBlock: "Khối mã",
    link: "Liên kết",
    blockquote: "Trích dẫn",
    rawMarkdown: "Markdown thô",
    splitView: "Chế độ chia đôi",
    preview: "Xem trước",
    save: "Lưu (Ctrl+S)",
    exitEditMode: "Thoát chế độ chỉnh sửa (Esc)",
    raw: "Thô",
    split: "Chia đôi",
    previewLabel: "Xem trước",
    encodingNotKept: "Tệp này không phải văn bản UTF-8: không thể giữ nguyên bảng mã của nó, nên tệp được mở ở chế độ chỉ đọc.",
  },
};

export default editor;
