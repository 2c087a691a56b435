// A sign-in provider on 127.0.0.1 as strict as a real one, for end-to-end runs:
// an authorize page where the member agrees (and names the e-mail the profile
// will carry), a code that works once, only with the client's secret, the
// registered callback and the verifier of its challenge, and a profile behind
// the access token. Run alone (`node stubProvider.mjs`) it prints its origin
// and serves until it is stopped.
import { createHash, randomBytes } from 'node:crypto';
import { createServer } from 'node:http';
import { pathToFileURL } from 'node:url';

export const STUB_CLIENT = 'stub-client';
export const STUB_SECRET = 'stub-client-secret';

const challengeOf = (verifier) => createHash('sha256').update(verifier).digest('base64url');

function page(res, status, html) {
  res.writeHead(status, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(`<!doctype html><html lang="ko"><head><meta charset="utf-8"><title>시험용 로그인</title></head><body><main>${html}</main></body></html>`);
}

function json(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(body));
}

const escape = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

/** Starts the provider; `origin` is where it listens, `env(id)` the server's settings for provider `id`. */
export async function startStubProvider() {
  const codes = new Map();
  const tokens = new Map();
  const stub = { origin: '', tokenRequests: 0 };
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://stub');
    const q = url.searchParams;
    if (req.method === 'GET' && url.pathname === '/authorize') {
      if (q.get('client_id') !== STUB_CLIENT || q.get('response_type') !== 'code' || q.get('code_challenge_method') !== 'S256')
        return page(res, 400, '<h1>잘못된 로그인 요청이에요</h1>');
      const hidden = ['redirect_uri', 'state', 'code_challenge'].map((k) => `<input type="hidden" name="${k}" value="${escape(q.get(k) ?? '')}">`).join('');
      return page(
        res,
        200,
        `<h1>시험용 제공자로 로그인</h1><form method="get" action="/consent">${hidden}` +
          '<label for="email">이메일</label> <input id="email" name="email" value="stub@crew.kr"> <button type="submit">계속</button></form>',
      );
    }
    if (req.method === 'GET' && url.pathname === '/consent') {
      const code = randomBytes(12).toString('hex');
      codes.set(code, { redirectUri: q.get('redirect_uri'), challenge: q.get('code_challenge'), email: q.get('email') });
      const back = new URL(q.get('redirect_uri'));
      back.searchParams.set('code', code);
      back.searchParams.set('state', q.get('state') ?? '');
      res.writeHead(302, { Location: back.href });
      return res.end();
    }
    if (req.method === 'POST' && url.pathname === '/token') {
      let body = '';
      req.on('data', (chunk) => (body += chunk));
      req.on('end', () => {
        stub.tokenRequests++;
        const form = new URLSearchParams(body);
        const grant = codes.get(form.get('code'));
        codes.delete(form.get('code'));
        if (!grant) return json(res, 400, { error: 'invalid_grant' });
        if (form.get('client_id') !== STUB_CLIENT || form.get('client_secret') !== STUB_SECRET) return json(res, 400, { error: 'invalid_client' });
        if (form.get('redirect_uri') !== grant.redirectUri || challengeOf(form.get('code_verifier') ?? '') !== grant.challenge)
          return json(res, 400, { error: 'invalid_grant' });
        const token = randomBytes(12).toString('hex');
        tokens.set(token, { sub: grant.email, email: grant.email, email_verified: true });
        json(res, 200, { access_token: token, token_type: 'Bearer' });
      });
      return;
    }
    if (req.method === 'GET' && url.pathname === '/userinfo') {
      const profile = tokens.get((req.headers.authorization ?? '').replace(/^Bearer /, ''));
      return profile ? json(res, 200, profile) : json(res, 401, { error: 'invalid_token' });
    }
    if (url.pathname === '/favicon.ico') {
      res.writeHead(204);
      return res.end();
    }
    json(res, 404, { error: 'not_found' });
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  stub.origin = `http://127.0.0.1:${server.address().port}`;
  /** The settings that make `tallybird serve` at `publicOrigin` offer this stub as provider `id`. */
  stub.env = (id, publicOrigin) => {
    const prefix = `TB_OAUTH_${id.toUpperCase()}_`;
    return {
      TB_PUBLIC_ORIGIN: publicOrigin,
      [`${prefix}AUTHORIZE_URL`]: `${stub.origin}/authorize`,
      [`${prefix}TOKEN_URL`]: `${stub.origin}/token`,
      [`${prefix}USERINFO_URL`]: `${stub.origin}/userinfo`,
      [`${prefix}CLIENT_ID`]: STUB_CLIENT,
      [`${prefix}CLIENT_SECRET`]: STUB_SECRET,
    };
  };
  stub.close = () => new Promise((done) => server.close(done));
  return stub;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const stub = await startStubProvider();
  console.log(stub.origin);
  process.on('SIGTERM', () => stub.close().then(() => process.exit(0)));
}
