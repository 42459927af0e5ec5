const utils = {
  timeAgo: {
    justNow: "à l'instant",
    minute_one: "il y a {{count}} minute",
    minute_other: "il y a {{count}} minutes",
    minute_many: "il y a {{count}} minutes",
    hour_one: "il y a {{count}} heure",
    hour_other: "il y a {{count}} heures",
    hour_many: "il y a {{count}} heures",
    day_one: "il y a {{count}} jour",
    day_other: "il y a {{count}} jours",
    day_many: "il y a {{count}} jours",
    month_one: "il y a {{count}} mois",
    month_other: "il y a {{count}} mois",
    month_many: "il y a {{count}} mois",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Image",
    code: "Code",
    config: "Configuration",
    data: "Données",
    text: "Texte",
  },
  mermaid: {
    failedToRender: "Impossible d'afficher le diagramme Mermaid",
    viewSource: "Voir le code source",
    clickToExpand: "Cliquer pour agrandir",
    clickToViewFullscreen: "Cliquer pour afficher en plein écran",
    mermaidDiagram: "Diagramme Mermaid",
    scrollToZoom: "Défiler pour zoomer | Glisser pour déplacer | Appuyer sur Esc pour fermer",
    zoomOut: "Zoom arrière (-)",
    resetZoom: "Réinitialiser le zoom (0)",
    zoomIn: "Zoom avant (+)",
    closeEsc: "Fermer (Esc)",
  },
};

export default utils;
