const editor = {
  editor: {
    heading1: "Judul 1",
    heading2: "Judul 2",
    heading3: "Judul 3",
    bold: "Tebal (Ctrl+B)",
    italic: "Miring (Ctrl+I)",
    strikethrough: "Coret",
    unorderedList: "Daftar berpoin",
    orderedList: "Daftar bernomor",
    taskList: "Daftar tugas",
    inlineCode: "Kode sebaris",
    codeBlock: "Blok kode",
    link: "Tautan",
    blockquote: "Kutipan",
    rawMarkdown: "Markdown mentah",
    splitView: "Tampilan terbagi",
    preview: "Pratinjau",
    save: "Simpan (Ctrl+S)",
    exitEditMode: "Keluar dari mode edit (Esc)",
    raw: "Mentah",
    split: "Terbagi",
    previewLabel: "Pratinjau",
    encodingNotKept: "Berkas ini bukan teks UTF-8: pengodeannya tidak dapat dipertahankan, jadi berkas dibuka hanya-baca.",
  },
};

export default editor;
