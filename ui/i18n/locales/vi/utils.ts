const utils = {
  timeAgo: {
    justNow: "vừa xong",
    minute_one: "{{count}} phút trước",
    minute_other: "{{count}} phút trước",
    hour_one: "{{count}} giờ trước",
    hour_other: "{{count}} giờ trước",
    day_one: "{{count}} ngày trước",
    day_other: "{{count}} ngày trước",
    month_one: "{{count}} tháng trước",
    month_other: "{{count}} tháng trước",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Hình ảnh",
    code: "Mã",
    config: "Cấu hình",
    data: "Dữ liệu",
    text: "Văn bản",
  },
  mermaid: {
    failedToRender: "Không thể hiển thị sơ đồ Mermaid",
    viewSource: "Xem mã nguồn",
    clickToExpand: "Nhấp để phóng to",
    clickToViewFullscreen: "Nhấp để xem toàn màn hình",
    mermaidDiagram: "Sơ đồ Mermaid",
    scrollToZoom: "Cuộn để thu phóng | Kéo để di chuyển | Nhấn Esc để đóng",
    zoomOut: "Thu nhỏ (-)",
    resetZoom: "Đặt lại thu phóng (0)",
    zoomIn: "Phóng to (+)",
    closeEsc: "Đóng (Esc)",
  },
};

export default utils;
