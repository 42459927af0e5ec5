const utils = {
  timeAgo: {
    justNow: "gerade eben",
    minute_one: "vor {{count}} Minute",
    minute_other: "vor {{count}} Minuten",
    hour_one: "vor {{count}} Stunde",
    hour_other: "vor {{count}} Stunden",
    day_one: "vor {{count}} Tag",
    day_other: "vor {{count}} Tagen",
    month_one: "vor {{count}} Monat",
    month_other: "vor {{count}} Monaten",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Bild",
    code: "Code",
    config: "Konfiguration",
    data: "Daten",
    text: "Text",
  },
  mermaid: {
    failedToRender: "Mermaid-Diagramm konnte nicht dargestellt werden",
    viewSource: "Quellcode anzeigen",
    clickToExpand: "Zum Vergrößern klicken",
    clickToViewFullscreen: "Für Vollbild klicken",
    mermaidDiagram: "Mermaid-Diagramm",
    scrollToZoom: "Scrollen zum Zoomen | Ziehen zum Verschieben | Esc zum Schließen",
    zoomOut: "Verkleinern (-)",
    resetZoom: "Zoom zurücksetzen (0)",
    zoomIn: "Vergrößern (+)",
    closeEsc: "Schließen (Esc)",
  },
};

export default utils;
