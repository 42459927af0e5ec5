const common = {
  common: {
    cancel: "İptal",
    confirm: "Onayla",
    save: "Kaydet",
    done: "Tamam",
    close: "Kapat",
    loading: "Yükleniyor...",
    resetDefaults: "Varsayılanlara sıfırla",
    default: "(varsayılan)",
  },
  viewerMenu: {
    edit: "Düzenle",
    exitEdit: "Düzenlemeden çık",
    save: "Kaydet",
    searchSelection: "Seçimi ara",
    print: "Yazdır",
    printTooLarge: "Bu belge bütünüyle yazdırılamayacak kadar uzun: {{rows}} satırı var ve bir seferde en fazla {{limit}} satır yazdırılabilir. Hiçbir şey yazdırılmadı.",
    reload: "Yeniden yükle",
  },
  titleBar: {
    minimize: "Simge durumuna küçült",
    maximize: "Ekranı kapla",
    restore: "Önceki boyut",
    close: "Kapat",
    newWindow: "Yeni Pencere",
  },
  contentPanel: {
    selectFileToView: "İçeriğini görmek için bir dosya seçin",
    linkOutsideFolder: "Bu bağlantı açık klasörün dışına çıkıyor, bu yüzden açılmadı.",
  },
  archive: {
    extractError: "Arşiv açılamadı",
  },
  settingsFile: {
    importUnreadable: "Dosya okunamadı. Hiçbir ayar değiştirilmedi.",
    importNotSettings: "Bu dosya bir ayar dosyası değil (bir JSON nesnesi bekleniyor). Hiçbir ayar değiştirilmedi.",
    importInvalidFields: "Bu girdiler bilinmiyor veya geçersiz: {{fields}}. Hiçbir ayar değiştirilmedi.",
    exportFailed: "Ayarlar dosyaya yazılamadı.",
    importNoSettings: "Bu dosya hiçbir ayar içermiyor",
  },
  update: {
    available: "Zunta {{version}} kullanıma hazır",
    download: "İndir",
    dismiss: "Kapat",
    checkNow: "Güncellemeleri denetle",
    checking: "Denetleniyor…",
    upToDate: "En güncel sürümü kullanıyorsunuz",
    error: "Güncellemeler denetlenemedi",
    description: "Yeni bir sürüm kullanıma hazır. En son iyileştirmeleri almak için hemen indirin.",
    later: "Sonra",
  },
};

export default common;
