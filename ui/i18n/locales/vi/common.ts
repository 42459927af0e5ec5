const common = {
  common: {
    cancel: "Hủy",
    confirm: "Xác nhận",
    save: "Lưu",
    done: "Xong",
    close: "Đóng",
    loading: "Đang tải...",
    resetDefaults: "Khôi phục mặc định",
    default: "(mặc định)",
  },
  viewerMenu: {
    edit: "Chỉnh sửa",
    exitEdit: "Thoát chỉnh sửa",
    save: "Lưu",
    searchSelection: "Tìm phần đã chọn",
    print: "In",
    printTooLarge: "Tài liệu này quá dài để in trọn vẹn: có {{rows}} dòng, và mỗi lần chỉ in được tối đa {{limit}} dòng. Chưa có gì được in.",
    reload: "Tải lại",
  },
  titleBar: {
    minimize: "Thu nhỏ",
    maximize: "Phóng to",
    restore: "Khôi phục",
    close: "Đóng",
    newWindow: "Cửa sổ mới",
  },
  contentPanel: {
    selectFileToView: "Chọn một tệp để xem nội dung",
    linkOutsideFolder: "Liên kết này dẫn ra ngoài thư mục đang mở nên không được mở.",
  },
  archive: {
    extractError: "Không thể giải nén tệp lưu trữ",
  },
  settingsFile: {
    importUnreadable: "Không thể đọc tệp. Không có cài đặt nào bị thay đổi.",
    importNotSettings: "Tệp này không phải tệp cài đặt (cần một đối tượng JSON). Không có cài đặt nào bị thay đổi.",
    importInvalidFields: "Các mục sau không xác định hoặc không hợp lệ: {{fields}}. Không có cài đặt nào bị thay đổi.",
    exportFailed: "Không thể ghi cài đặt vào tệp.",
    importNoSettings: "Tệp này không chứa cài đặt nào",
  },
  update: {
    available: "Đã có Zunta {{version}}",
    download: "Tải xuống",
    dismiss: "Bỏ qua",
    checkNow: "Kiểm tra cập nhật",
    checking: "Đang kiểm tra…",
    upToDate: "Bạn đang dùng phiên bản mới nhất",
    error: "Không thể kiểm tra cập nhật",
    description: "Đã có phiên bản mới. Hãy tải xuống ngay để nhận những cải tiến mới nhất.",
    later: "Để sau",
  },
};

export default common;
