const utils = {
  timeAgo: {
    justNow: "agora mesmo",
    minute_one: "há {{count}} minuto",
    minute_other: "há {{count}} minutos",
    minute_many: "há {{count}} minutos",
    hour_one: "há {{count}} hora",
    hour_other: "há {{count}} horas",
    hour_many: "há {{count}} horas",
    day_one: "há {{count}} dia",
    day_other: "há {{count}} dias",
    day_many: "há {{count}} dias",
    month_one: "há {{count}} mês",
    month_other: "há {{count}} meses",
    month_many: "há {{count}} meses",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "Imagem",
    code: "Código",
    config: "Configuração",
    data: "Dados",
    text: "Texto",
  },
  mermaid: {
    failedToRender: "Não foi possível renderizar o diagrama Mermaid",
    viewSource: "Ver código-fonte",
    clickToExpand: "Clique para ampliar",
    clickToViewFullscreen: "Clique para ver em tela cheia",
    mermaidDiagram: "Diagrama Mermaid",
    scrollToZoom: "Role para ampliar | Arraste para mover | Pressione Esc para fechar",
    zoomOut: "Reduzir (-)",
    resetZoom: "Redefinir zoom (0)",
    zoomIn: "Ampliar (+)",
    closeEsc: "Fechar (Esc)",
  },
};

export default utils;
