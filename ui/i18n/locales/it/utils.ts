const utils = {
  timeAgo: {
    justNow: "proprio ora",
    minute_one: "{{count}} minuto fa",
    minute_other: "{{count}} minuti fa",
    minute_many: "{{count}} minuti fa",
    hour_one: "{{count}} ora fa",
    hour_other: "{{count}} ore fa",
    hour_many: "{{count}} ore fa",
    day_one: "{{count}} giorno fa",
    day_other: "{{count}} giorni fa",
    day_many: "{{count}} giorni fa",
    month_one: "{{count}} mese fa",
    month_other: "{{count}} mesi fa",
    month_many: "{{count}} mesi fa",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Immagine",
    code: "Codice",
    config: "Configurazione",
    data: "Dati",
    text: "Testo",
  },
  mermaid: {
    failedToRender: "Impossibile disegnare il diagramma Mermaid",
    viewSource: "Mostra codice sorgente",
    clickToExpand: "Fai clic per ingrandire",
    clickToViewFullscreen: "Fai clic per vedere a schermo intero",
    mermaidDiagram: "Diagramma Mermaid",
    scrollToZoom: "Scorri per lo zoom | Trascina per spostare | Premi Esc per chiudere",
    zoomOut: "Riduci (-)",
    resetZoom: "Reimposta zoom (0)",
    zoomIn: "Ingrandisci (+)",
    closeEsc: "Chiudi (Esc)",
  },
};

export default utils;
