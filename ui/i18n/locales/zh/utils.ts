const utils = {
  timeAgo: {
    justNow: "刚刚",
    minute_one: "{{count}} 分钟前",
    minute_other: "{{count}} 分钟前",
    hour_one: "{{count}} 小时前",
    hour_other: "{{count}} 小时前",
    day_one: "{{count}} 天前",
    day_other: "{{count}} 天前",
    month_one: "{{count}} 个月前",
    month_other: "{{count}} 个月前",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "图片",
    code: "代码",
    config: "配置",
    data: "数据",
    text: "文本",
  },
  mermaid: {
    failedToRender: "无法渲染 Mermaid 图表",
    viewSource: "查看源代码",
    clickToExpand: "点击放大",
    clickToViewFullscreen: "点击全屏查看",
    mermaidDiagram: "Mermaid 图表",
    scrollToZoom: "滚动以缩放 | 拖动以移动 | 按 Esc 关闭",
    zoomOut: "缩小 (-)",
    resetZoom: "重置缩放 (0)",
    zoomIn: "放大 (+)",
    closeEsc: "关闭 (Esc)",
  },
};

export default utils;
