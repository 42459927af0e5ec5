const utils = {
  timeAgo: {
    justNow: "ahora mismo",
    minute_one: "hace {{count}} minuto",
    minute_other: "hace {{count}} minutos",
    minute_many: "hace {{count}} minutos",
    hour_one: "hace {{count}} hora",
    hour_other: "hace {{count}} horas",
    hour_many: "hace {{count}} horas",
    day_one: "hace {{count}} día",
    day_other: "hace {{count}} días",
    day_many: "hace {{count}} días",
    month_one: "hace {{count}} mes",
    month_other: "hace {{count}} meses",
    month_many: "hace {{count}} meses",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Imagen",
    code: "Código",
    config: "Configuración",
    data: "Datos",
    text: "Texto",
  },
  mermaid: {
    failedToRender: "No se pudo renderizar el diagrama Mermaid",
    viewSource: "Ver código fuente",
    clickToExpand: "Haz clic para ampliar",
    clickToViewFullscreen: "Haz clic para ver en pantalla completa",
    mermaidDiagram: "Diagrama Mermaid",
    scrollToZoom: "Desplaza para hacer zoom | Arrastra para mover | Pulsa Esc para cerrar",
    zoomOut: "Alejar (-)",
    resetZoom: "Restablecer zoom (0)",
    zoomIn: "Acercar (+)",
    closeEsc: "Cerrar (Esc)",
  },
};

export default utils;
