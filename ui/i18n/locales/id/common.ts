const common = {
  common: {
    cancel: "Batal",
    confirm: "Konfirmasi",
    save: "Simpan",
    done: "Selesai",
    close: "Tutup",
    loading: "Memuat...",
    resetDefaults: "Setel ulang ke bawaan",
    default: "(bawaan)",
  },
  viewerMenu: {
    edit: "Edit",
    exitEdit: "Keluar dari edit",
    save: "Simpan",
    searchSelection: "Cari pilihan",
    print: "Cetak",
    printTooLarge: "Dokumen ini terlalu panjang untuk dicetak utuh: berisi {{rows}} baris, dan paling banyak {{limit}} baris dapat dicetak sekaligus. Tidak ada yang dicetak.",
    reload: "Muat ulang",
  },
  titleBar: {
    minimize: "Perkecil",
    maximize: "Perbesar",
    restore: "Pulihkan",
    close: "Tutup",
    newWindow: "Jendela Baru",
  },
  contentPanel: {
    selectFileToView: "Pilih berkas untuk melihat isinya",
    linkOutsideFolder: "Tautan ini mengarah ke luar folder yang dibuka, jadi tidak dibuka.",
  },
  archive: {
    extractError: "Arsip tidak dapat diekstrak",
  },
  settingsFile: {
    importUnreadable: "Berkas tidak dapat dibaca. Tidak ada pengaturan yang diubah.",
    importNotSettings: "Berkas ini bukan berkas pengaturan (diharapkan objek JSON). Tidak ada pengaturan yang diubah.",
    importInvalidFields: "Entri berikut tidak dikenal atau tidak valid: {{fields}}. Tidak ada pengaturan yang diubah.",
    exportFailed: "Pengaturan tidak dapat ditulis ke berkas.",
    importNoSettings: "Berkas ini tidak berisi pengaturan",
  },
  update: {
    available: "Zunta {{version}} sudah tersedia",
    download: "Unduh",
    dismiss: "Abaikan",
    checkNow: "Periksa pembaruan",
    checking: "Memeriksa…",
    upToDate: "Anda sudah memakai versi terbaru",
    error: "Tidak dapat memeriksa pembaruan",
    description: "Versi baru sudah tersedia. Unduh sekarang untuk mendapatkan peningkatan terbaru.",
    later: "Nanti",
  },
};

export default common;
