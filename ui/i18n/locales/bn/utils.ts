const utils = {
  timeAgo: {
    justNow: "এইমাত্র",
    minute_one: "{{count}} মিনিট আগে",
    minute_other: "{{count}} মিনিট আগে",
    hour_one: "{{count}} ঘণ্টা আগে",
    hour_other: "{{count}} ঘণ্টা আগে",
    day_one: "{{count}} দিন আগে",
    day_other: "{{count}} দিন আগে",
    month_one: "{{count}} মাস আগে",
    month_other: "{{count}} মাস আগে",
  },
  fileCategories: {
    markdown: "Markdown",
    image: "ছবি",
    code: "কোড",
    config: "কনফিগারেশন",
    data: "ডেটা",
    text: "টেক্সট",
  },
  mermaid: {
    failedToRender: "Mermaid ডায়াগ্রাম দেখানো যায়নি",
    viewSource: "সোর্স কোড দেখুন",
    clickToExpand: "বড় করতে ক্লিক করুন",
    clickToViewFullscreen: "পূর্ণ পর্দায় দেখতে ক্লিক করুন",
    mermaidDiagram: "Mermaid ডায়াগ্রাম",
    scrollToZoom: "জুম করতে স্ক্রল করুন | সরাতে টেনে আনুন | বন্ধ করতে Esc চাপুন",
    zoomOut: "ছোট করুন (-)",
    resetZoom: "জুম রিসেট করুন (0)",
    zoomIn: "বড় করুন (+)",
    closeEsc: "বন্ধ করুন (Esc)",
  },
};

export default utils;
