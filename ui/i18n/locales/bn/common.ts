const common = {
  common: {
    cancel: "বাতিল",
    confirm: "নিশ্চিত করুন",
    save: "সংরক্ষণ",
    done: "সম্পন্ন",
    close: "বন্ধ করুন",
    loading: "লোড হচ্ছে...",
    resetDefaults: "ডিফল্টে ফেরান",
    default: "(ডিফল্ট)",
  },
  viewerMenu: {
    edit: "সম্পাদনা",
    exitEdit: "সম্পাদনা থেকে বেরোন",
    save: "সংরক্ষণ",
    searchSelection: "নির্বাচিত অংশ খুঁজুন",
    print: "প্রিন্ট",
    printTooLarge: "এই নথিটি পুরোটা প্রিন্ট করার জন্য খুব দীর্ঘ: এতে {{rows}}টি লাইন আছে, আর একবারে সর্বোচ্চ {{limit}}টি প্রিন্ট করা যায়। কিছুই প্রিন্ট হয়নি।",
    reload: "আবার লোড করুন",
  },
  titleBar: {
    minimize: "ছোট করুন",
    maximize: "বড় করুন",
    restore: "আগের আকারে ফেরান",
    close: "বন্ধ করুন",
    newWindow: "নতুন উইন্ডো",
  },
  contentPanel: {
    selectFileToView: "বিষয়বস্তু দেখতে একটি ফাইল বেছে নিন",
    linkOutsideFolder: "এই লিংকটি খোলা ফোল্ডারের বাইরে নিয়ে যায়, তাই এটি খোলা হয়নি।",
  },
  archive: {
    extractError: "আর্কাইভটি খোলা যায়নি",
  },
  settingsFile: {
    importUnreadable: "ফাইলটি পড়া যায়নি। কোনো সেটিং পরিবর্তন হয়নি।",
    importNotSettings: "এটি কোনো সেটিংস ফাইল নয় (একটি JSON অবজেক্ট প্রত্যাশিত)। কোনো সেটিং পরিবর্তন হয়নি।",
    importInvalidFields: "এই এন্ট্রিগুলো অজানা বা অবৈধ: {{fields}}। কোনো সেটিং পরিবর্তন হয়নি।",
    exportFailed: "সেটিংস ফাইলে লেখা যায়নি।",
    importNoSettings: "এই ফাইলে কোনো সেটিং নেই",
  },
  update: {
    available: "Zunta {{version}} পাওয়া যাচ্ছে",
    download: "ডাউনলোড",
    dismiss: "বাদ দিন",
    checkNow: "আপডেট দেখুন",
    checking: "দেখা হচ্ছে…",
    upToDate: "আপনি সর্বশেষ সংস্করণ ব্যবহার করছেন",
    error: "আপডেট দেখা যায়নি",
    description: "একটি নতুন সংস্করণ পাওয়া যাচ্ছে। সর্বশেষ উন্নতিগুলো পেতে এখনই ডাউনলোড করুন।",
    later: "পরে",
  },
};

export default common;
