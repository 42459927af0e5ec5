const utils = {
  timeAgo: {
    justNow: "just now",
    minute_one: "{{count}} minute ago",
    minute_other: "{{count}} minutes ago",
    hour_one: "{{count}} hour ago",
    hour_other: "{{count}} hours ago",
    day_one: "{{count}} day ago",
    day_other: "{{count}} days ago",
    month_one: "{{count}} month ago",
    month_other: "{{count}} months ago",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Image",
    code: "Code",
    config: "Config",
    data: "Data",
    text: "Text",
  },
  mermaid: {
    failedToRender: "Failed to render Mermaid diagram",
    viewSource: "View source code",
    clickToExpand: "Click to expand",
    clickToViewFullscreen: "Click to view fullscreen",
    mermaidDiagram: "Mermaid Diagram",
    scrollToZoom: "Scroll to zoom | Drag to move | Press Esc to close",
    zoomOut: "Zoom out (-)",
    resetZoom: "Reset zoom (0)",
    zoomIn: "Zoom in (+)",
    closeEsc: "Close (Esc)",
  },
};

export default utils;
