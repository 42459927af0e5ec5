const home = {
  folderPicker: {
    description: "अपने Markdown दस्तावेज़ पढ़ना शुरू करने के लिए कोई फ़ोल्डर चुनें।",
    selectFolder: "फ़ोल्डर चुनें",
    loading: "लोड हो रहा है...",
    returnToSession_one: "सत्र पर लौटें ({{count}} खुला टैब)",
    returnToSession_other: "सत्र पर लौटें ({{count}} खुले टैब)",
    recentProjects: "हाल के प्रोजेक्ट",
    folderNotFound: "फ़ोल्डर \"{{name}}\" अब मौजूद नहीं है या उस तक पहुँचा नहीं जा सकता।",
    sessionSetAside: "Zunta लगातार दो बार शुरू नहीं हो सका, इसलिए यह आपके पिछले सत्र के बिना खुला। सत्र को अलग रखा गया है, हटाया नहीं गया।",
  },
  projectList: {
    noRecentProjects: "कोई हालिया प्रोजेक्ट नहीं",
    favorites: "पसंदीदा",
    recent: "हाल के",
  },
  projectCard: {
    addToFavorites: "पसंदीदा में जोड़ें",
    removeFromFavorites: "पसंदीदा से हटाएँ",
    removeFromHistory: "इतिहास से हटाएँ",
  },
  fileTypeFilter: {
    title: "फ़ाइल प्रकार चुनें",
    description: "इस प्रोजेक्ट में कई प्रकार की फ़ाइलें हैं। चुनें कि फ़ाइल ट्री में आप कौन-सी देखना चाहते हैं।",
    noExtension: "(कोई एक्सटेंशन नहीं)",
    file_one: "{{count}} फ़ाइल",
    file_other: "{{count}} फ़ाइलें",
    showEmptyFolders: "ख़ाली फ़ोल्डर दिखाएँ",
    selectAll: "सभी चुनें",
    onlyMarkdown: "केवल Markdown",
  },
  welcome: {
    title: "Zunta में आपका स्वागत है",
    subtitle: "आपका दस्तावेज़ व्यूअर और संपादक। आइए बुनियादी सेटिंग्स कर लें।",
    languageLabel: "भाषा",
    themeLabel: "रूप",
    themeStyleLabel: "थीम शैली",
    themeLight: "हल्की थीम",
    themeDark: "गहरी थीम",
    telemetryLabel: "Zunta को बेहतर बनाने में मदद करें",
    telemetryDescription:
      "ऐप को बेहतर बनाने में हमारी मदद के लिए अनाम उपयोग डेटा साझा करें। कोई व्यक्तिगत डेटा एकत्र नहीं किया जाता।",
    getStarted: "शुरू करें",
    themeMode: {
      light: "हल्का",
      dark: "गहरा",
      system: "सिस्टम",
    },
  },
};

export default home;
