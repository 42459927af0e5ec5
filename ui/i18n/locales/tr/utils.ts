const utils = {
  timeAgo: {
    justNow: "az önce",
    minute_one: "{{count}} dakika önce",
    minute_other: "{{count}} dakika önce",
    hour_one: "{{count}} saat önce",
    hour_other: "{{count}} saat önce",
    day_one: "{{count}} gün önce",
    day_other: "{{count}} gün önce",
    month_one: "{{count}} ay önce",
    month_other: "{{count}} ay önce",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Görsel",
    code: "Kod",
    config: "Yapılandırma",
    data: "Veri",
    text: "Metin",
  },
  mermaid: {
    failedToRender: "Mermaid diyagramı oluşturulamadı",
    viewSource: "Kaynak kodu göster",
    clickToExpand: "Büyütmek için tıklayın",
    clickToViewFullscreen: "Tam ekran görmek için tıklayın",
    mermaidDiagram: "Mermaid Diyagramı",
    scrollToZoom: "Yakınlaştırmak için kaydırın | Taşımak için sürükleyin | Kapatmak için Esc'ye basın",
    zoomOut: "Uzaklaştır (-)",
    resetZoom: "Yakınlaştırmayı sıfırla (0)",
    zoomIn: "Yakınlaştır (+)",
    closeEsc: "Kapat (Esc)",
  },
};

export default utils;
