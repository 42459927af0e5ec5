const editor = {
  editor: {
    heading1: "शीर्षक 1",
    heading2: "शीर्षक 2",
    heading3: "शीर्षक 3",
    bold: "बोल्ड (Ctrl+B)",
    italic: "इटैलिक (Ctrl+I)",
    strikethrough: "काट-रेखा",
    unorderedList: "बुलेट सूची",
    orderedList: "क्रमांकित सूची",
    taskList: "कार्य सूची",
    inlineCode: "इनलाइन कोड",
    codeBlock: "कोड ब्लॉक",
    link: "लिंक",
    blockquote: "उद्धरण",
    rawMarkdown: "मूल Markdown",
    splitView: "विभाजित दृश्य",
    preview: "पूर्वावलोकन",
    save: "सहेजें (Ctrl+S)",
    exitEditMode: "संपादन मोड से बाहर निकलें (Esc)",
    raw: "मूल",
    split: "विभाजित",
    previewLabel: "पूर्वावलोकन",
    encodingNotKept: "यह फ़ाइल UTF-8 टेक्स्ट नहीं है: इसकी एन्कोडिंग बनाए नहीं रखी जा सकती, इसलिए यह केवल पढ़ने के लिए खुलती है।",
  },
};

export default editor;
