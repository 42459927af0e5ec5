// The password of a protected PDF, asked in the page with a masked field: a
// prompt of the web view would show the typed password in clear.

import { useState, type FormEvent, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

export const PASSWORD_NEEDED = "Enter the password to open this PDF file.";
export const PASSWORD_INCORRECT = "Invalid password. Please try again.";

export interface PdfPasswordDialogProps {
  /** The document asked again after a wrong password. */
  incorrect: boolean;
  onSubmit: (password: string) => void;
  onCancel: () => void;
}

export function PdfPasswordDialog({ incorrect, onSubmit, onCancel }: PdfPasswordDialogProps) {
  const { t } = useTranslation();
  const [password, setPassword] = useState("");
  const message = incorrect ? PASSWORD_INCORRECT : PASSWORD_NEEDED;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit(password);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.stopPropagation();
    onCancel();
  };
  return (
    <div className="absolute inset-0 z-20 flex items-center justify-center" role="dialog" aria-modal="true" aria-labelledby="pdf-password-message" onKeyDown={onKeyDown}>
      <div className="modal-backdrop absolute inset-0" onClick={onCancel} />
      <form className="modal-content relative w-full max-w-sm rounded-lg p-4" onSubmit={submit} data-testid="pdf-password">
        <p id="pdf-password-message" className="mb-3 text-sm" style={incorrect ? { color: "var(--theme-error)" } : undefined}>
          {message}
        </p>
        <input
          type="password"
          className="form-input w-full rounded px-2 py-1.5 text-sm"
          aria-labelledby="pdf-password-message"
          autoComplete="off"
          autoFocus
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary rounded px-3 py-1.5 text-sm" onClick={onCancel}>
            {t("common.cancel")}
          </button>
          <button type="submit" className="btn-primary rounded px-4 py-1.5 text-sm">
            {t("viewers.pdf.open")}
          </button>
        </div>
      </form>
    </div>
  );
}
