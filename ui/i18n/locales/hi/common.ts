const common = {
  common: {
    cancel: "रद्द करें",
    confirm: "पुष्टि करें",
    save: "सहेजें",
    done: "हो गया",
    close: "बंद करें",
    loading: "लोड हो रहा है...",
    resetDefaults: "डिफ़ॉल्ट पर रीसेट करें",
    default: "(डिफ़ॉल्ट)",
  },
  viewerMenu: {
    edit: "संपादित करें",
    exitEdit: "संपादन से बाहर निकलें",
    save: "सहेजें",
    searchSelection: "चयन खोजें",
    print: "प्रिंट करें",
    printTooLarge: "यह दस्तावेज़ पूरा प्रिंट करने के लिए बहुत लंबा है: इसमें {{rows}} पंक्तियाँ हैं, और एक बार में अधिकतम {{limit}} प्रिंट की जा सकती हैं। कुछ भी प्रिंट नहीं हुआ।",
    reload: "फिर से लोड करें",
  },
  titleBar: {
    minimize: "छोटा करें",
    maximize: "बड़ा करें",
    restore: "पुनर्स्थापित करें",
    close: "बंद करें",
    newWindow: "नई विंडो",
  },
  contentPanel: {
    selectFileToView: "सामग्री देखने के लिए कोई फ़ाइल चुनें",
    linkOutsideFolder: "यह लिंक खोले गए फ़ोल्डर से बाहर ले जाता है, इसलिए इसे नहीं खोला गया।",
  },
  archive: {
    extractError: "आर्काइव को निकाला नहीं जा सका",
  },
  settingsFile: {
    importUnreadable: "फ़ाइल पढ़ी नहीं जा सकी। कोई सेटिंग नहीं बदली गई।",
    importNotSettings: "यह सेटिंग्स फ़ाइल नहीं है (JSON ऑब्जेक्ट अपेक्षित है)। कोई सेटिंग नहीं बदली गई।",
    importInvalidFields: "ये प्रविष्टियाँ अज्ञात या अमान्य हैं: {{fields}}। कोई सेटिंग नहीं बदली गई।",
    exportFailed: "सेटिंग्स फ़ाइल में नहीं लिखी जा सकीं।",
    importNoSettings: "इस फ़ाइल में कोई सेटिंग नहीं है",
  },
  update: {
    available: "Zunta {{version}} उपलब्ध है",
    download: "डाउनलोड करें",
    dismiss: "ख़ारिज करें",
    checkNow: "अपडेट जाँचें",
    checking: "जाँच हो रही है…",
    upToDate: "आपके पास नवीनतम संस्करण है",
    error: "अपडेट की जाँच नहीं की जा सकी",
    description: "एक नया संस्करण उपलब्ध है। नवीनतम सुधार पाने के लिए इसे अभी डाउनलोड करें।",
    later: "बाद में",
  },
};

export default common;
