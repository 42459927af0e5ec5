const home = {
  folderPicker: {
    description: "Markdown belgelerinizi okumaya başlamak için bir klasör seçin.",
    selectFolder: "Klasör Seç",
    loading: "Yükleniyor...",
    returnToSession_one: "Oturuma dön ({{count}} açık sekme)",
    returnToSession_other: "Oturuma dön ({{count}} açık sekme)",
    recentProjects: "Son projeler",
    folderNotFound: "\"{{name}}\" klasörü artık yok ya da erişilemiyor.",
    sessionSetAside: "Zunta art arda iki kez başlatılamadı, bu yüzden son oturumunuz olmadan açıldı. Oturum silinmedi, ayrı olarak saklandı.",
  },
  projectList: {
    noRecentProjects: "Son proje yok",
    favorites: "Sık kullanılanlar",
    recent: "Son kullanılanlar",
  },
  projectCard: {
    addToFavorites: "Sık kullanılanlara ekle",
    removeFromFavorites: "Sık kullanılanlardan çıkar",
    removeFromHistory: "Geçmişten kaldır",
  },
  fileTypeFilter: {
    title: "Dosya türlerini seçin",
    description: "Bu proje çeşitli dosya türleri içeriyor. Dosya ağacında hangilerini görmek istediğinizi seçin.",
    noExtension: "(uzantısız)",
    file_one: "{{count}} dosya",
    file_other: "{{count}} dosya",
    showEmptyFolders: "Boş klasörleri göster",
    selectAll: "Tümünü seç",
    onlyMarkdown: "Yalnızca Markdown",
  },
  welcome: {
    title: "Zunta'ya hoş geldiniz",
    subtitle: "Belge görüntüleyiciniz ve düzenleyiciniz. Temel ayarları yapalım.",
    languageLabel: "Dil",
    themeLabel: "Görünüm",
    themeStyleLabel: "Tema stili",
    themeLight: "Açık tema",
    themeDark: "Koyu tema",
    telemetryLabel: "Zunta'yı geliştirmeye yardım edin",
    telemetryDescription:
      "Uygulamayı geliştirmemize yardımcı olmak için anonim kullanım verilerini paylaşın. Kişisel veri toplanmaz.",
    getStarted: "Başlayın",
    themeMode: {
      light: "Açık",
      dark: "Koyu",
      system: "Sistem",
    },
  },
};

export default home;
