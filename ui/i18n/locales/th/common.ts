const common = {
  common: {
    cancel: "ยกเลิก",
    confirm: "ยืนยัน",
    save: "บันทึก",
    done: "เสร็จสิ้น",
    close: "ปิด",
    loading: "กำลังโหลด...",
    resetDefaults: "คืนค่าเริ่มต้น",
    default: "(ค่าเริ่มต้น)",
  },
  viewerMenu: {
    edit: "แก้ไข",
    exitEdit: "ออกจากการแก้ไข",
    save: "บันทึก",
    searchSelection: "ค้นหาส่วนที่เลือก",
    print: "พิมพ์",
    printTooLarge: "เอกสารนี้ยาวเกินกว่าจะพิมพ์ได้ทั้งหมด: มี {{rows}} บรรทัด และพิมพ์ได้ครั้งละไม่เกิน {{limit}} บรรทัด ยังไม่ได้พิมพ์สิ่งใด",
    reload: "โหลดใหม่",
  },
  titleBar: {
    minimize: "ย่อเล็กสุด",
    maximize: "ขยายใหญ่สุด",
    restore: "คืนขนาด",
    close: "ปิด",
    newWindow: "หน้าต่างใหม่",
  },
  contentPanel: {
    selectFileToView: "เลือกไฟล์เพื่อดูเนื้อหา",
    linkOutsideFolder: "ลิงก์นี้ชี้ไปนอกโฟลเดอร์ที่เปิดอยู่ จึงไม่ได้เปิด",
  },
  archive: {
    extractError: "ไม่สามารถแตกไฟล์บีบอัดได้",
  },
  settingsFile: {
    importUnreadable: "ไม่สามารถอ่านไฟล์ได้ ไม่มีการเปลี่ยนแปลงการตั้งค่าใด",
    importNotSettings: "ไฟล์นี้ไม่ใช่ไฟล์การตั้งค่า (ต้องเป็นออบเจ็กต์ JSON) ไม่มีการเปลี่ยนแปลงการตั้งค่าใด",
    importInvalidFields: "รายการเหล่านี้ไม่รู้จักหรือไม่ถูกต้อง: {{fields}} ไม่มีการเปลี่ยนแปลงการตั้งค่าใด",
    exportFailed: "ไม่สามารถเขียนการตั้งค่าลงในไฟล์ได้",
    importNoSettings: "ไฟล์นี้ไม่มีการตั้งค่า",
  },
  update: {
    available: "Zunta {{version}} พร้อมให้ใช้งานแล้ว",
    download: "ดาวน์โหลด",
    dismiss: "ปิด",
    checkNow: "ตรวจหาการอัปเดต",
    checking: "กำลังตรวจสอบ…",
    upToDate: "คุณใช้เวอร์ชันล่าสุดแล้ว",
    error: "ไม่สามารถตรวจหาการอัปเดตได้",
    description: "มีเวอร์ชันใหม่พร้อมให้ใช้งาน ดาวน์โหลดตอนนี้เพื่อรับการปรับปรุงล่าสุด",
    later: "ภายหลัง",
  },
};

export default common;
