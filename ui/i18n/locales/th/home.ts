const home = {
  folderPicker: {
    description: "เลือกโฟลเดอร์เพื่อเริ่มอ่านเอกสาร Markdown ของคุณ",
    selectFolder: "เลือกโฟลเดอร์",
    loading: "กำลังโหลด...",
    returnToSession_one: "กลับไปยังเซสชัน (แท็บที่เปิดอยู่ {{count}} แท็บ)",
    returnToSession_other: "กลับไปยังเซสชัน (แท็บที่เปิดอยู่ {{count}} แท็บ)",
    recentProjects: "โปรเจกต์ล่าสุด",
    folderNotFound: "ไม่มีโฟลเดอร์ \"{{name}}\" แล้ว หรือไม่สามารถเข้าถึงได้",
    sessionSetAside: "Zunta เริ่มทำงานไม่สำเร็จสองครั้งติดต่อกัน จึงเปิดโดยไม่มีเซสชันล่าสุดของคุณ เซสชันถูกเก็บแยกไว้ ไม่ได้ถูกลบ",
  },
  projectList: {
    noRecentProjects: "ไม่มีโปรเจกต์ล่าสุด",
    favorites: "รายการโปรด",
    recent: "ล่าสุด",
  },
  projectCard: {
    addToFavorites: "เพิ่มในรายการโปรด",
    removeFromFavorites: "นำออกจากรายการโปรด",
    removeFromHistory: "นำออกจากประวัติ",
  },
  fileTypeFilter: {
    title: "เลือกประเภทไฟล์",
    description: "โปรเจกต์นี้มีไฟล์หลายประเภท เลือกประเภทที่คุณต้องการเห็นในแผนผังไฟล์",
    noExtension: "(ไม่มีนามสกุล)",
    file_one: "{{count}} ไฟล์",
    file_other: "{{count}} ไฟล์",
    showEmptyFolders: "แสดงโฟลเดอร์ว่าง",
    selectAll: "เลือกทั้งหมด",
    onlyMarkdown: "เฉพาะ Markdown",
  },
  welcome: {
    title: "ยินดีต้อนรับสู่ Zunta",
    subtitle: "โปรแกรมดูและแก้ไขเอกสารของคุณ มาตั้งค่าพื้นฐานกันก่อน",
    languageLabel: "ภาษา",
    themeLabel: "รูปลักษณ์",
    themeStyleLabel: "สไตล์ธีม",
    themeLight: "ธีมสว่าง",
    themeDark: "ธีมมืด",
    telemetryLabel: "ช่วยพัฒนา Zunta",
    telemetryDescription: "แบ่งปันข้อมูลการใช้งานแบบไม่ระบุตัวตนเพื่อช่วยเราปรับปรุงแอป เราไม่เก็บข้อมูลส่วนบุคคล",
    getStarted: "เริ่มต้นใช้งาน",
    themeMode: {
      light: "สว่าง",
      dark: "มืด",
      system: "ตามระบบ",
    },
  },
};

export default home;
