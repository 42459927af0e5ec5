const editor = {
  editor: {
    heading1: "শিরোনাম ১",
    heading2: "শিরোনাম ২",
    heading3: "শিরোনাম ৩",
    bold: "গাঢ় (Ctrl+B)",
    italic: "তির্যক (Ctrl+I)",
    strikethrough: "কাটা দাগ",
    unorderedList: "বুলেট তালিকা",
    orderedList: "সংখ্যাযুক্ত তালিকা",
    taskList: "কাজের তালিকা",
    inlineCode: "ইনলাইন কোড",
    codeBlock: "কোড ব্লক",
    link: "লিংক",
    blockquote: "উদ্ধৃতি",
    rawMarkdown: "মূল Markdown",
    splitView: "ভাগ করা দৃশ্য",
    preview: "প্রিভিউ",
    save: "সংরক্ষণ (Ctrl+S)",
    exitEditMode: "সম্পাদনা মোড থেকে বেরোন (Esc)",
    raw: "মূল",
    split: "ভাগ করা",
    previewLabel: "প্রিভিউ",
    encodingNotKept: "এই ফাইলটি UTF-8 টেক্সট নয়: এর এনকোডিং রাখা যায় না, তাই এটি শুধু পড়ার জন্য খোলে।",
  },
};

export default editor;
