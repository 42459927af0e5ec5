const common = {
  common: {
    cancel: "Отмена",
    confirm: "Подтвердить",
    save: "Сохранить",
    done: "Готово",
    close: "Закрыть",
    loading: "Загрузка...",
    resetDefaults: "Сбросить настройки",
    default: "(по умолчанию)",
  },
  viewerMenu: {
    edit: "Редактировать",
    exitEdit: "Завершить редактирование",
    save: "Сохранить",
    searchSelection: "Искать выделенное",
    print: "Печать",
    printTooLarge: "Этот документ слишком длинный, чтобы напечатать его целиком: в нём {{rows}} строк, а за один раз можно напечатать не более {{limit}}. Ничего не напечатано.",
    reload: "Перезагрузить",
  },
  titleBar: {
    minimize: "Свернуть",
    maximize: "Развернуть",
    restore: "Восстановить",
    close: "Закрыть",
    newWindow: "Новое окно",
  },
  contentPanel: {
    selectFileToView: "Выберите файл, чтобы посмотреть его содержимое",
    linkOutsideFolder: "Эта ссылка ведёт за пределы открытой папки, поэтому она не была открыта.",
  },
  archive: {
    extractError: "Не удалось распаковать архив",
  },
  settingsFile: {
    importUnreadable: "Не удалось прочитать файл. Настройки не изменены.",
    importNotSettings: "Этот файл не является файлом настроек (ожидается объект JSON). Настройки не изменены.",
    importInvalidFields: "Эти записи неизвестны или недопустимы: {{fields}}. Настройки не изменены.",
    exportFailed: "Не удалось записать настройки в файл.",
    importNoSettings: "Этот файл не содержит настроек",
  },
  update: {
    available: "Доступна версия Zunta {{version}}",
    download: "Скачать",
    dismiss: "Скрыть",
    checkNow: "Проверить обновления",
    checking: "Проверка…",
    upToDate: "У вас последняя версия",
    error: "Не удалось проверить обновления",
    description: "Доступна новая версия. Скачайте её, чтобы получить последние улучшения.",
    later: "Позже",
  },
};

export default common;
