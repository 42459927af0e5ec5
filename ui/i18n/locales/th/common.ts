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
  },
  archive: {
    extractError: "ไม่สามารถแตกไฟล์บีบอัดได้",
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
