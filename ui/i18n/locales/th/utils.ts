const utils = {
  timeAgo: {
    justNow: "เมื่อสักครู่",
    minute_one: "{{count}} นาทีที่แล้ว",
    minute_other: "{{count}} นาทีที่แล้ว",
    hour_one: "{{count}} ชั่วโมงที่แล้ว",
    hour_other: "{{count}} ชั่วโมงที่แล้ว",
    day_one: "{{count}} วันที่แล้ว",
    day_other: "{{count}} วันที่แล้ว",
    month_one: "{{count}} เดือนที่แล้ว",
    month_other: "{{count}} เดือนที่แล้ว",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "รูปภาพ",
    code: "โค้ด",
    config: "การกำหนดค่า",
    data: "ข้อมูล",
    text: "ข้อความ",
  },
  mermaid: {
    failedToRender: "ไม่สามารถแสดงแผนภาพ Mermaid ได้",
    viewSource: "ดูซอร์สโค้ด",
    clickToExpand: "คลิกเพื่อขยาย",
    clickToViewFullscreen: "คลิกเพื่อดูแบบเต็มจอ",
    mermaidDiagram: "แผนภาพ Mermaid",
    scrollToZoom: "เลื่อนเพื่อซูม | ลากเพื่อย้าย | กด Esc เพื่อปิด",
    zoomOut: "ซูมออก (-)",
    resetZoom: "รีเซ็ตการซูม (0)",
    zoomIn: "ซูมเข้า (+)",
    closeEsc: "ปิด (Esc)",
  },
};

export default utils;
