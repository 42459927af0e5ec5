const common = {
  common: {
    cancel: "Cancelar",
    confirm: "Confirmar",
    save: "Guardar",
    done: "Listo",
    close: "Cerrar",
    loading: "Cargando...",
    resetDefaults: "Restablecer valores predeterminados",
    default: "(predeterminado)",
  },
  viewerMenu: {
    edit: "Editar",
    exitEdit: "Salir de edición",
    save: "Guardar",
    searchSelection: "Buscar selección",
    print: "Imprimir",
    printTooLarge: "Este documento es demasiado largo para imprimirlo entero: tiene {{rows}} líneas o filas y se pueden imprimir como máximo {{limit}} a la vez. No se ha impreso nada.",
    reload: "Recargar",
  },
  titleBar: {
    minimize: "Minimizar",
    maximize: "Maximizar",
    restore: "Restaurar",
    close: "Cerrar",
    newWindow: "Nueva ventana",
  },
  contentPanel: {
    selectFileToView: "Selecciona un archivo para ver su contenido",
    linkOutsideFolder: "Este enlace lleva fuera de la carpeta abierta, por eso no se ha abierto.",
  },
  archive: {
    extractError: "No se pudo extraer el archivo comprimido",
  },
  settingsFile: {
    importUnreadable: "No se pudo leer el archivo. No se cambió ninguna configuración.",
    importNotSettings: "Este archivo no es un archivo de configuración (se espera un objeto JSON). No se cambió ninguna configuración.",
    importInvalidFields: "Estas entradas son desconocidas o no válidas: {{fields}}. No se cambió ninguna configuración.",
    exportFailed: "No se pudo escribir la configuración en el archivo.",
    importNoSettings: "Este archivo no contiene ninguna configuración",
  },
  update: {
    available: "Zunta {{version}} está disponible",
    download: "Descargar",
    dismiss: "Descartar",
    checkNow: "Buscar actualizaciones",
    checking: "Comprobando…",
    upToDate: "Tienes la última versión",
    error: "No se pudo comprobar si hay actualizaciones",
    description: "Hay una nueva versión disponible. Descárgala ahora para obtener las últimas mejoras.",
    later: "Más tarde",
  },
};

export default common;
