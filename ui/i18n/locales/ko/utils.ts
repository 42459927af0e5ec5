const utils = {
  timeAgo: {
    justNow: "방금 전",
    minute_one: "{{count}}분 전",
    minute_other: "{{count}}분 전",
    hour_one: "{{count}}시간 전",
    hour_other: "{{count}}시간 전",
    day_one: "{{count}}일 전",
    day_other: "{{count}}일 전",
    month_one: "{{count}}개월 전",
    month_other: "{{count}}개월 전",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "이미지",
    code: "코드",
    config: "설정",
    data: "데이터",
    text: "텍스트",
  },
  mermaid: {
    failedToRender: "Mermaid 다이어그램을 렌더링할 수 없습니다",
    viewSource: "소스 코드 보기",
    clickToExpand: "클릭하여 확대",
    clickToViewFullscreen: "클릭하여 전체 화면으로 보기",
    mermaidDiagram: "Mermaid 다이어그램",
    scrollToZoom: "스크롤하여 확대/축소 | 드래그하여 이동 | Esc 키로 닫기",
    zoomOut: "축소 (-)",
    resetZoom: "확대/축소 초기화 (0)",
    zoomIn: "확대 (+)",
    closeEsc: "닫기 (Esc)",
  },
};

export default utils;
