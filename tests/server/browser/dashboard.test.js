// The teacher dashboard in a real browser (Debian's chromium, headless, driven by
// playwright-core): log in, create a class and a child, see the child's result appear,
// export the CSV; a second teacher gets 403 for the first one's class, a form without its
// token is refused. Exit 77: no chromium on this machine (the test is skipped).
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const server = process.env.MIRELO_SERVER;
const content = process.env.MIRELO_SERVER_CONTENT;
const shots = process.env.MIRELO_SCREENSHOTS || '';

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':').concat(['/usr/bin'])) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}

function check(cond, what) {
  if (!cond) throw new Error('FAILED: ' + what);
  console.log('ok - ' + what);
}

function admin(data, args, input) {
  const r = spawnSync(server, ['--data', data, '--content', content, ...args], { input: input || '', encoding: 'utf8' });
  if (r.status !== 0) throw new Error(args.join(' ') + ': ' + r.stderr);
  return r.stdout.trim();
}

function startServer(data) {
  return new Promise((resolve, reject) => {
    const p = spawn(server, ['--data', data, '--content', content, '--listen', '127.0.0.1:0'], { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    p.stderr.on('data', (d) => {
      err += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)\//.exec(err);
      if (m) resolve({ process: p, base: 'http://127.0.0.1:' + m[1] });
    });
    p.on('exit', (code) => reject(new Error('server ended ' + code + ': ' + err)));
  });
}

async function logIn(browser, base, name, password) {
  const context = await browser.newContext({ bypassCSP: true });
  const page = await context.newPage();
  await page.goto(base + '/teacher/login');
  await page.fill('input[name=name]', name);
  await page.fill('input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('button')]);
  return { context, page };
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('skip: no chromium on PATH (package chromium)');
    process.exit(77);
  }
  const { chromium: pw } = require('playwright-core');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mirelo-dash-'));
  const data = path.join(dir, 'data');
  admin(data, ['--add-teacher', '王老师'], 'wang-password-1\n');
  admin(data, ['--add-teacher', '李老师'], 'li-password-1\n');
  const srv = await startServer(data);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  const browser = await pw.launch({ executablePath: chromium, headless: true, args });
  try {
    const wang = await logIn(browser, srv.base, '王老师', 'wang-password-1');
    check((await wang.page.textContent('h1')).includes('王老师 老师的班级'), 'the teacher logs in and sees her classes');

    await wang.page.fill('form[action="/teacher/classes"] input[name=name]', '一年级一班');
    await Promise.all([wang.page.waitForNavigation(), wang.page.click('form[action="/teacher/classes"] button')]);
    await Promise.all([wang.page.waitForNavigation(), wang.page.click('text=一年级一班')]);
    const classUrl = wang.page.url();
    check(/\/teacher\/class\/\d+$/.test(classUrl), 'the new class has its page');

    await wang.page.fill('form[action$="/children"] input[name=name]', '小明');
    await Promise.all([wang.page.waitForNavigation(), wang.page.click('form[action$="/children"] button')]);
    const code = (await wang.page.textContent('table.children td.code')).trim();
    check(/^[A-Z2-9]{8}$/.test(code), 'the new child has a code: ' + code);

    // The child's program reports 生 with the 2nd and 5th stroke wrong.
    const report = await fetch(srv.base + '/vorla.asp?z=%C9%FA&f=no&b=2,5,&e=' + code + '&c=5&s=%C9%CF,%C9%FA,,,,');
    check(report.status === 200, 'the result report is answered 200');
    await wang.page.reload();
    check((await wang.page.textContent('table.today')).includes('小明'), 'the child is among those who practised today');
    check((await wang.page.textContent('table.stuck')).includes('小明'), 'and among those who got something wrong');
    check((await wang.page.textContent('table.missed')).includes('生'), 'the missed character is listed');
    check((await wang.page.$$('table.missed svg')).length > 0, 'with its stroke chart');
    if (shots) {
      await wang.page.setViewportSize({ width: 390, height: 900 });
      await wang.page.screenshot({ path: path.join(shots, 'dashboard-phone.png'), fullPage: true });
      await wang.page.setViewportSize({ width: 1200, height: 900 });
      await wang.page.screenshot({ path: path.join(shots, 'dashboard-desktop.png'), fullPage: true });
    }

    const csv = await wang.page.request.get(classUrl + '/results.csv');
    const text = await csv.text();
    check(csv.status() === 200 && csv.headers()['content-type'].startsWith('text/csv'), 'the CSV export answers');
    check(/\n[^,]+,小明,生,no,"2,5",5\r\n$/.test(text), 'the CSV holds the result');

    await Promise.all([wang.page.waitForNavigation(), wang.page.click('table.children a')]);
    check((await wang.page.textContent('td.firstright')).includes('0%'), "the child's page shows the first-time-right rate");
    if (shots) await wang.page.screenshot({ path: path.join(shots, 'dashboard-child.png'), fullPage: true });

    const li = await logIn(browser, srv.base, '李老师', 'li-password-1');
    const other = await li.page.goto(classUrl);
    check(other.status() === 403, "the second teacher gets 403 for the first one's class");
    const otherCsv = await li.page.request.get(classUrl + '/results.csv');
    check(otherCsv.status() === 403, 'and for its CSV');

    // The form of the classes page without its token.
    await wang.page.goto(srv.base + '/teacher/');
    await wang.page.evaluate(() => document.querySelector('form[action="/teacher/classes"] input[name=csrf]').remove());
    await wang.page.fill('form[action="/teacher/classes"] input[name=name]', '没有令牌');
    const [refused] = await Promise.all([wang.page.waitForNavigation(), wang.page.click('form[action="/teacher/classes"] button')]);
    check(refused.status() === 400, 'a form without its token is refused');
    await wang.page.goto(srv.base + '/teacher/');
    check(!(await wang.page.content()).includes('没有令牌'), 'and nothing was made');

    const cookies = await wang.context.cookies();
    const session = cookies.find((c) => c.name === 'mirelo_session');
    check(session && session.httpOnly && session.sameSite === 'Strict', 'the session cookie is HttpOnly and SameSite=Strict');
  } finally {
    await browser.close();
    srv.process.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
