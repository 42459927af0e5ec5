const home = {
  folderPicker: {
    description: "Pilih folder untuk mulai membaca dokumen Markdown Anda.",
    selectFolder: "Pilih Folder",
    loading: "Memuat...",
    returnToSession_one: "Kembali ke sesi ({{count}} tab terbuka)",
    returnToSession_other: "Kembali ke sesi ({{count}} tab terbuka)",
    recentProjects: "Proyek terbaru",
    folderNotFound: "Folder \"{{name}}\" sudah tidak ada atau tidak dapat diakses.",
    sessionSetAside: "Zunta gagal dimulai dua kali berturut-turut, jadi dibuka tanpa sesi terakhir Anda. Sesi disimpan terpisah, tidak dihapus.",
  },
  projectList: {
    noRecentProjects: "Belum ada proyek terbaru",
    favorites: "Favorit",
    recent: "Terbaru",
  },
  projectCard: {
    addToFavorites: "Tambahkan ke favorit",
    removeFromFavorites: "Hapus dari favorit",
    removeFromHistory: "Hapus dari riwayat",
  },
  fileTypeFilter: {
    title: "Pilih jenis berkas",
    description: "Proyek ini berisi berbagai jenis berkas. Pilih jenis yang ingin Anda lihat di pohon berkas.",
    noExtension: "(tanpa ekstensi)",
    file_one: "{{count}} berkas",
    file_other: "{{count}} berkas",
    showEmptyFolders: "Tampilkan folder kosong",
    selectAll: "Pilih semua",
    onlyMarkdown: "Hanya Markdown",
  },
  welcome: {
    title: "Selamat datang di Zunta",
    subtitle: "Penampil dan editor dokumen Anda. Mari atur hal-hal dasarnya.",
    languageLabel: "Bahasa",
    themeLabel: "Tampilan",
    themeStyleLabel: "Gaya tema",
    themeLight: "Tema terang",
    themeDark: "Tema gelap",
    telemetryLabel: "Bantu tingkatkan Zunta",
    telemetryDescription:
      "Bagikan data penggunaan anonim untuk membantu kami meningkatkan aplikasi. Tidak ada data pribadi yang dikumpulkan.",
    getStarted: "Mulai",
    themeMode: {
      light: "Terang",
      dark: "Gelap",
      system: "Sistem",
    },
  },
};

export default home;
