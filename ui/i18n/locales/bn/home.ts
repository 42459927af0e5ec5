const home = {
  folderPicker: {
    description: "আপনার Markdown নথি পড়া শুরু করতে একটি ফোল্ডার বেছে নিন।",
    selectFolder: "ফোল্ডার বেছে নিন",
    loading: "লোড হচ্ছে...",
    returnToSession_one: "সেশনে ফিরুন ({{count}}টি খোলা ট্যাব)",
    returnToSession_other: "সেশনে ফিরুন ({{count}}টি খোলা ট্যাব)",
    recentProjects: "সাম্প্রতিক প্রকল্প",
    folderNotFound: "\"{{name}}\" ফোল্ডারটি আর নেই অথবা সেখানে প্রবেশ করা যাচ্ছে না।",
    sessionSetAside: "Zunta পরপর দুবার চালু হতে পারেনি, তাই আপনার শেষ সেশন ছাড়াই খোলা হয়েছে। সেশনটি মুছে ফেলা হয়নি, আলাদা করে রাখা হয়েছে।",
  },
  projectList: {
    noRecentProjects: "কোনো সাম্প্রতিক প্রকল্প নেই",
    favorites: "প্রিয়",
    recent: "সাম্প্রতিক",
  },
  projectCard: {
    addToFavorites: "প্রিয়তে যোগ করুন",
    removeFromFavorites: "প্রিয় থেকে সরান",
    removeFromHistory: "ইতিহাস থেকে সরান",
  },
  fileTypeFilter: {
    title: "ফাইলের ধরন বেছে নিন",
    description: "এই প্রকল্পে নানা ধরনের ফাইল আছে। ফাইল ট্রিতে কোনগুলো দেখতে চান তা বেছে নিন।",
    noExtension: "(এক্সটেনশন নেই)",
    file_one: "{{count}}টি ফাইল",
    file_other: "{{count}}টি ফাইল",
    showEmptyFolders: "খালি ফোল্ডার দেখান",
    selectAll: "সব বেছে নিন",
    onlyMarkdown: "শুধু Markdown",
  },
  welcome: {
    title: "Zunta-তে স্বাগতম",
    subtitle: "আপনার নথি দেখা ও সম্পাদনার অ্যাপ। চলুন মূল বিষয়গুলো ঠিক করে নিই।",
    languageLabel: "ভাষা",
    themeLabel: "চেহারা",
    themeStyleLabel: "থিমের ধরন",
    themeLight: "হালকা থিম",
    themeDark: "গাঢ় থিম",
    telemetryLabel: "Zunta-কে আরও ভালো করতে সাহায্য করুন",
    telemetryDescription:
      "অ্যাপটিকে আরও ভালো করতে বেনামি ব্যবহারের তথ্য শেয়ার করুন। কোনো ব্যক্তিগত তথ্য সংগ্রহ করা হয় না।",
    getStarted: "শুরু করুন",
    themeMode: {
      light: "হালকা",
      dark: "গাঢ়",
      system: "সিস্টেম",
    },
  },
};

export default home;
