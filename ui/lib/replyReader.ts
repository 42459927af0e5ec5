// Reads a command reply without holding the page's thread. A file's text
// comes as a JSON string of several megabytes: read whole with
// `response.text()`, the engine decoded all of it in one task, and the parse
// and everything the caller then did with the value ran in the same one.
// Here each chunk is decoded as it arrives, and a large reply is joined,
// parsed and handed on in tasks of their own. (Unescaping the string a chunk
// at a time measured slower in this engine than one parse of the whole.)

// Smaller replies are read in the task that takes their last chunk, as before.
export const LARGE_REPLY = 256 * 1024;

/** The reply's JSON value; null for an empty reply, the text itself when it is not JSON. */
export function parseReply(text: string): unknown {
  if (text === "") return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** A reply's text, decoded chunk by chunk; a body the engine cannot stream is read whole. */
export async function readReplyText(response: Response): Promise<string> {
  if (!response.body) return new TextDecoder().decode(await response.arrayBuffer());
  const decoder = new TextDecoder();
  const stream = response.body.getReader();
  const parts: string[] = [];
  let length = 0;
  for (;;) {
    const { done, value } = await stream.read();
    if (done) break;
    const part = decoder.decode(value, { stream: true });
    parts.push(part);
    length += part.length;
  }
  parts.push(decoder.decode());
  if (length > LARGE_REPLY) await nextTask();
  return parts.join("");
}

/** A reply's text and value; a large one is parsed, and handed on, in tasks of their own. */
export async function readReply(response: Response): Promise<{ text: string; value: unknown }> {
  const text = await readReplyText(response);
  if (text.length <= LARGE_REPLY) return { text, value: parseReply(text) };
  await nextTask();
  const value = parseReply(text);
  await nextTask();
  return { text, value };
}
