const utils = {
  timeAgo: {
    justNow: "baru saja",
    minute_one: "{{count}} menit yang lalu",
    minute_other: "{{count}} menit yang lalu",
    hour_one: "{{count}} jam yang lalu",
    hour_other: "{{count}} jam yang lalu",
    day_one: "{{count}} hari yang lalu",
    day_other: "{{count}} hari yang lalu",
    month_one: "{{count}} bulan yang lalu",
    month_other: "{{count}} bulan yang lalu",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Gambar",
    code: "Kode",
    config: "Konfigurasi",
    data: "Data",
    text: "Teks",
  },
  mermaid: {
    failedToRender: "Diagram Mermaid tidak dapat ditampilkan",
    viewSource: "Lihat kode sumber",
    clickToExpand: "Klik untuk memperbesar",
    clickToViewFullscreen: "Klik untuk melihat layar penuh",
    mermaidDiagram: "Diagram Mermaid",
    scrollToZoom: "Gulir untuk memperbesar | Seret untuk memindah | Tekan Esc untuk menutup",
    zoomOut: "Perkecil (-)",
    resetZoom: "Setel ulang zoom (0)",
    zoomIn: "Perbesar (+)",
    closeEsc: "Tutup (Esc)",
  },
};

export default utils;
