const editor = {
  editor: {
    heading1: "제목 1",
    heading2: "제목 2",
    heading3: "제목 3",
    bold: "굵게 (Ctrl+B)",
    italic: "기울임꼴 (Ctrl+I)",
    strikethrough: "취소선",
    unorderedList: "글머리 기호 목록",
    orderedList: "번호 매기기 목록",
    taskList: "작업 목록",
    inlineCode: "인라인 코드",
    codeBlock: "코드 블록",
    link: "링크",
    blockquote: "인용",
    rawMarkdown: "Markdown 원본",
    splitView: "분할 보기",
    preview: "미리 보기",
    save: "저장 (Ctrl+S)",
    exitEditMode: "편집 모드 종료 (Esc)",
    raw: "원본",
    split: "분할",
    previewLabel: "미리 보기",
    encodingNotKept: "이 파일은 UTF-8 텍스트가 아닙니다. 인코딩을 유지할 수 없으므로 읽기 전용으로 열립니다.",
  },
};

export default editor;
