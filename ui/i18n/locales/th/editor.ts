const editor = {
  editor: {
    heading1: "หัวเรื่อง 1",
    heading2: "หัวเรื่อง 2",
    heading3: "หัวเรื่อง 3",
    bold: "ตัวหนา (Ctrl+B)",
    italic: "ตัวเอียง (Ctrl+I)",
    strikethrough: "ขีดทับ",
    unorderedList: "รายการสัญลักษณ์",
    orderedList: "รายการลำดับเลข",
    taskList: "รายการงาน",
    inlineCode: "โค้ดในบรรทัด",
    codeBlock: "บล็อกโค้ด",
    link: "ลิงก์",
    blockquote: "คำอ้างอิง",
    rawMarkdown: "Markdown ต้นฉบับ",
    splitView: "มุมมองแบบแบ่ง",
    preview: "ตัวอย่าง",
    save: "บันทึก (Ctrl+S)",
    exitEditMode: "ออกจากโหมดแก้ไข (Esc)",
    raw: "ต้นฉบับ",
    split: "แบ่ง",
    previewLabel: "ตัวอย่าง",
    encodingNotKept: "ไฟล์นี้ไม่ใช่ข้อความ UTF-8 จึงไม่สามารถคงการเข้ารหัสไว้ได้ ไฟล์จึงเปิดแบบอ่านอย่างเดียว",
  },
};

export default editor;
