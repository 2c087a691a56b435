// One operation at a time for a form: its busy flag, and the message it
// returned or the failure it threw, told in Korean.
import { useRef, useState } from 'preact/hooks';
import { failText } from '../failText';

/** initial: the message shown before any operation (read once). */
export function useOperation(initial: () => string | null = () => null) {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(initial);
  // A ref, not the state: two presses in one frame must not both start.
  const running = useRef(false);
  async function run(op: () => Promise<string | null>): Promise<string | null> {
    if (running.current) return 'busy';
    running.current = true;
    setBusy(true);
    setMessage(null);
    try {
      const result = await op();
      setMessage(result);
      return result;
    } catch (e) {
      const text = failText('처리하지 못했어요.', e instanceof Error ? e.message : String(e));
      setMessage(text);
      return text;
    } finally {
      running.current = false;
      setBusy(false);
    }
  }
  return { busy, message, setMessage, run };
}

export function Alert({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" class="alert">
      {text}
    </p>
  );
}
