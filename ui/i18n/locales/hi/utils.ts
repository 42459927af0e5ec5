const utils = {
  timeAgo: {
    justNow: "अभी-अभी",
    minute_one: "{{count}} मिनट पहले",
    minute_other: "{{count}} मिनट पहले",
    hour_one: "{{count}} घंटा पहले",
    hour_other: "{{count}} घंटे पहले",
    day_one: "{{count}} दिन पहले",
    day_other: "{{count}} दिन पहले",
    month_one: "{{count}} महीना पहले",
    month_other: "{{count}} महीने पहले",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "छवि",
    code: "कोड",
    config: "कॉन्फ़िगरेशन",
    data: "डेटा",
    text: "टेक्स्ट",
  },
  mermaid: {
    failedToRender: "Mermaid आरेख नहीं दिखाया जा सका",
    viewSource: "स्रोत कोड देखें",
    clickToExpand: "बड़ा करने के लिए क्लिक करें",
    clickToViewFullscreen: "पूर्ण स्क्रीन में देखने के लिए क्लिक करें",
    mermaidDiagram: "Mermaid आरेख",
    scrollToZoom: "ज़ूम के लिए स्क्रॉल करें | हिलाने के लिए खींचें | बंद करने के लिए Esc दबाएँ",
    zoomOut: "ज़ूम आउट (-)",
    resetZoom: "ज़ूम रीसेट करें (0)",
    zoomIn: "ज़ूम इन (+)",
    closeEsc: "बंद करें (Esc)",
  },
};

export default utils;
