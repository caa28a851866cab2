// The recording of ?play, fetched with the reason, in the page's language, when it cannot be.
import { formatNumber, text } from './language.js';

// The largest recording the program reads (services/key_script.h).
const kMaxRecordingBytes = 64 * 1024 * 1024;
// A server that does not answer, or sends next to nothing, is given up with a word: it is not
// waited for, behind the loading indicator, for ever.
const kAnswerSeconds = 15;
const kStallSeconds = 10;
const kLeastBytesPerStall = 1024;  // in each kStallSeconds, unless the recording is whole

function megabytes(bytes) {
  return formatNumber(bytes / (1024 * 1024), 1) + ' MiB';  // 2^20 bytes, as the program counts
}

// The response to `url`, or a rejection that says why there is none.
async function fetchOk(url, abort) {
  let response;
  let unanswered = false;
  const timer = setTimeout(() => {
    unanswered = true;
    abort.abort();
  }, kAnswerSeconds * 1000);
  try {
    response = await fetch(url, { signal: abort.signal });
  } catch {
    throw new Error(unanswered ? text('unanswered', url, kAnswerSeconds) : text('unreachable', url));
  } finally {
    clearTimeout(timer);
  }
  if (response.status === 404 || response.status === 410) {
    throw new Error(text('notFound', url, response.status));
  }
  if (!response.ok) {
    throw new Error(text('serverSays', url,
                         response.status + (response.statusText ? ' ' + response.statusText : '')));
  }
  return response;
}

// The response's body, read as it comes, refused as soon as it is too large.
async function readAtMost(response, url, abort, tooLarge) {
  const reader = response.body.getReader();
  const parts = [];
  let total = 0;
  let checked = 0;
  let slow = null;  // the bytes of the last kStallSeconds, once they were too few
  const watch = setInterval(() => {
    if (total - checked < kLeastBytesPerStall) {
      slow = total - checked;
      abort.abort();
    }
    checked = total;
  }, kStallSeconds * 1000);
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > kMaxRecordingBytes) {
        abort.abort();
        throw tooLarge(0);
      }
      parts.push(value);
    }
  } catch (error) {
    if (total > kMaxRecordingBytes) throw error;
    if (slow !== null) throw new Error(text('stalled', url, kStallSeconds, slow, total));
    throw new Error(text('incomplete', url, error.message));
  } finally {
    clearInterval(watch);
  }
  const bytes = new Uint8Array(total);
  let offset = 0;
  for (const part of parts) {
    bytes.set(part, offset);
    offset += part.length;
  }
  return bytes;
}

// The recording's bytes, or a rejection with the reason, naming the URL.
export async function fetchRecording(address) {
  const url = new URL(address, location.href).href;
  const tooLarge = (bytes) => new Error(text('tooLarge', url, bytes ? megabytes(bytes) : '',
                                             megabytes(kMaxRecordingBytes)));
  const abort = new AbortController();
  const response = await fetchOk(url, abort);
  // Too large is known before the download where the server gives the length.
  const length = Number(response.headers.get('content-length'));
  if (length > kMaxRecordingBytes) {
    abort.abort();
    throw tooLarge(length);
  }
  return readAtMost(response, url, abort, tooLarge);
}
