/*
 * Holds the JavaScript that finds and fills form controls inside a page, with the C++ that builds
 * its arguments and checks its answer. A lookup becomes a [by, key, position] array, travels
 * within a request's JSON to the script, and the script's answer comes back through
 * writeOutcomesFrom(). The script text and the C++ share one-letter keys and codes, so a change on
 * one side needs the same change on the other. The shared script pieces stand above the functions
 * joined from them, because objects at namespace scope in one file are initialised in order.
 */
#include "browser/FillScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The lookup of elements as a profile names them, shared by both scripts: by name, id or label
// text (a <label> of the control, an aria-label, a link's or button's own text), and the one at a
// position or (-1) the first that is enabled and shown.
const QString FindElements = uR"js(
  const viewOf = (el) => (el.ownerDocument && el.ownerDocument.defaultView) || window;
  const squeeze = (text) => String(text || '').replace(/\s+/g, ' ').trim();
  const textOf = (el) => squeeze(el.textContent);
  // A label's own words, without the texts of the controls it holds (a list's options).
  const labelText = (label) => squeeze([...label.childNodes].filter((n) => n.nodeType === 3 ||
      (n.nodeType === 1 && !n.matches('select, input, textarea, button'))).map((n) => n.textContent).join(''));
  const isShown = (el) => {
    if (el.disabled || el.type === 'hidden')
      return false;
    const style = viewOf(el).getComputedStyle(el);
    return style.display !== 'none' && style.visibility !== 'hidden' && el.getClientRects().length > 0;
  };
  const allOf = (doc, look) => {
    const [by, key] = look;
    if (by === 'i') {
      const el = doc.getElementById(key);
      return el ? [el] : [];
    }
    if (by === 'n')
      return [...doc.getElementsByName(key)];
    const found = [];
    for (const label of doc.querySelectorAll('label'))
      if (labelText(label) === key && label.control && !found.includes(label.control))
        found.push(label.control);
    for (const el of doc.querySelectorAll('[aria-label], a, button'))
      if ((el.getAttribute('aria-label') || textOf(el)) === key && !found.includes(el))
        found.push(el);
    return found;
  };
  const find = (doc, look) => {
    const all = allOf(doc, look);
    return (look[2] < 0 ? all.find(isShown) : all[look[2]]) || null;
  };
)js"_s;

// Resolves after the page's own scripts: a message comes after their promise jobs and, unlike a
// timer, is not slowed in a window in the background.
const QString AfterPageScripts = uR"js(
  const afterPageScripts = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
)js"_s;

} // namespace

// Each write pushes exactly one outcome, also when it throws or finds no element, so bit i always
// belongs to write i. `last` keeps only the latest write per element for the second reading: after
// "unchecked" then "checked" on one box, the first would no longer hold and keeps its immediate
// outcome. The submit listener sits in the capture phase and stays through the wait, since page
// scripts may submit late; `finally` removes it even when the fill is given up. Controls sharing a
// name with a covered one count as covered.
const QString ApplyWritesFunction =
    u"async function (requestText) {"_s + FindElements + AfterPageScripts + uR"js(
  const request = JSON.parse(requestText);
  // The document the call was made on, or the one the window shows.
  const doc = this && this.nodeType === 9 ? this : document;
  const candidate = request.p.findIndex((p) => p.s.every((look) => find(doc, look)));
  if (candidate < 0)
    return { p: -1 };
  const profile = request.p[candidate];
  // Waits for `promise` with the window marked meanwhile. In Firefox a page whose own dialog
  // (alert(), confirm()) is open runs the driver's calls but none of its own promise jobs: the
  // wait lasts until the seller closes the dialog, and a driver that sees the mark meanwhile
  // tells the seller and gives the fill up (FillHeldExpression), which then ends there (false).
  const mark = Symbol.for('lotwright.fillWaits');
  const waited = async (promise) => {
    const turn = { since: performance.now() };
    window[mark] = turn;
    await promise;
    const kept = window[mark] === turn;
    if (kept)
      delete window[mark];
    return kept;
  };
  if (!(await waited(null)))
    return { p: -2 };
  const lines = (text) => String(text).replace(/\r\n?/g, '\n');
  const showsValue = (el, text) => {
    // A one-line field drops line breaks, a text area gives them back as LF.
    const shown = lines(el.value);
    const wanted = lines(text);
    return shown === wanted || (el instanceof viewOf(el).HTMLInputElement && shown === wanted.replace(/\n/g, ''));
  };
  const isBox = (el) => el instanceof viewOf(el).HTMLInputElement && (el.type === 'checkbox' || el.type === 'radio');
  const isList = (el) => el instanceof viewOf(el).HTMLSelectElement;
  const setValue = (el, text) => {
    const view = viewOf(el);
    const kinds = [view.HTMLInputElement, view.HTMLTextAreaElement, view.HTMLSelectElement];
    const kind = kinds.find((k) => el instanceof k);
    if (kind)
      Object.getOwnPropertyDescriptor(kind.prototype, 'value').set.call(el, String(text));
    else if ('value' in el)
      el.value = String(text);
    else
      return;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  // A click that cannot submit or leave the page: a submit button is not clicked, and a link to
  // another document (or another window) keeps its address.
  const click = (el) => {
    const view = viewOf(el);
    if ((el instanceof view.HTMLButtonElement && el.type === 'submit') ||
        (el instanceof view.HTMLInputElement && (el.type === 'submit' || el.type === 'image')))
      return false;
    const stay = (event) => {
      const link = el.closest('a[href]');
      if (!link || /^\s*javascript:/i.test(link.getAttribute('href')))
        return;
      const there = new URL(link.href);
      const here = new URL(link.ownerDocument.URL);
      there.hash = '';
      here.hash = '';
      if (there.href !== here.href || (link.target && link.target !== '_self'))
        event.preventDefault();
    };
    el.addEventListener('click', stay);
    try {
      el.click();
    } finally {
      el.removeEventListener('click', stay);
    }
    return true;
  };
  const setChecked = (el, on) => {
    if (isBox(el) && el.checked !== !!on)
      click(el);
  };
  const optionOf = (el, write) => [...el.options].find((o) =>
    write.a === 't' ? o.text.replace(/\s+/g, ' ').trim() === String(write.v).trim() : o.value === String(write.v));
  const radioOf = (write) => allOf(doc, write.e).find((el) => isBox(el) && el.value === String(write.v));
  const holds = (el, write) => {
    switch (write.a) {
    case 'c':
      return isBox(el) && el.checked === !!write.c;
    case 'r':
      return isBox(el) && el.checked;
    case 'o':
    case 't':
      return isList(el) && el.selectedIndex >= 0 && el.options[el.selectedIndex] === optionOf(el, write);
    case 'k':
      return true;
    case 'h':
      return 'value' in el && showsValue(el, write.v) && isShown(el);
    default:
      return 'value' in el && showsValue(el, write.v);
    }
  };
  // Whatever a click or an event sets off, the form is not submitted.
  const noSubmit = (event) => event.preventDefault();
  doc.addEventListener('submit', noSubmit, true);
  const outcomes = [];
  const last = new Map(); // element -> index of the last write made on it
  try {
    profile.w.forEach((write, index) => {
      try {
        let el = write.a === 'r' ? radioOf(write) : find(doc, write.e);
        if (!el) {
          outcomes.push(false);
          return;
        }
        switch (write.a) {
        case 'c':
        case 'r':
          setChecked(el, write.a === 'r' ? true : write.c);
          break;
        case 'o':
        case 't': {
          const option = isList(el) && optionOf(el, write);
          if (!option) {
            outcomes.push(false);
            return;
          }
          setValue(el, option.value);
          break;
        }
        case 'k':
          outcomes.push(click(el));
          return;
        case 'h':
          if (!isShown(el) && write.s) {
            const toggle = find(doc, write.s);
            if (toggle)
              click(toggle);
          }
          setValue(el, write.v);
          break;
        default:
          setValue(el, write.v);
        }
        outcomes.push(holds(el, write));
        last.set(el, index);
      } catch (e) {
        outcomes.push(false);
      }
    });
    if (!(await waited(afterPageScripts())))
      return { p: -2 };
  } finally {
    doc.removeEventListener('submit', noSubmit, true);
  }
  for (const [el, index] of last) {
    try {
      outcomes[index] = outcomes[index] && holds(el, profile.w[index]);
    } catch (e) {
      outcomes[index] = false;
    }
  }
  const rows = profile.r.map((look) => find(doc, look));
  const covered = new Set();
  profile.r.concat(profile.x).forEach((look) => allOf(doc, look).forEach((el) => covered.add(el.getAttribute('name') || el)));
  const forms = new Set(rows.filter((el) => el && el.form).map((el) => el.form));
  const controls = forms.size ? [...forms].flatMap((form) => [...form.elements]) : [...doc.querySelectorAll('[name]')];
  const uncovered = [];
  for (const el of controls) {
    const name = el.getAttribute('name');
    if (!name || covered.has(name) || covered.has(el) || uncovered.includes(name) ||
        ['hidden', 'submit', 'button', 'reset', 'image'].includes(el.type))
      continue;
    uncovered.push(name);
  }
  const bits = (list) => list.map((b) => (b ? '1' : '0')).join('');
  return { p: candidate, t: String(doc.title || ''), a: String(doc.URL), f: bits(rows), w: bits(outcomes), u: uncovered,
           v: doc.visibilityState === 'visible' };
})js"_s;

// Symbol.for() gives the same symbol to scripts evaluated separately, which is how this expression
// sees the fill's mark. With `since` at 5000, a call at 5800 gives false and one at 6200 gives
// true. It then replaces the mark, and `waited` in the fill, finding something other than its own
// turn object, returns false. The replacement is a string without `since`, so asking again gives
// false: the caller has to act on the first true.
const QString FillHeldExpression = uR"js((() => {
  const mark = Symbol.for('lotwright.fillWaits');
  const since = window[mark] && window[mark].since;
  const held = typeof since === 'number' && performance.now() - since > 1000;
  if (held)
    window[mark] = 'given up';
  return held;
})())js"_s;

// Uses the same `find` as the fill, so a lookup means the same element in both. Position -1 takes
// the first match that is enabled and shown; 0 or more takes that place among all matches, hidden
// ones included, and gives null past the end.
const QString FindElementFunction =
    u"function (lookupText) {"_s + FindElements +
    u"  return find(this && this.nodeType === 9 ? this : document, JSON.parse(lookupText));\n}"_s;

// `functionSource` is inserted as code, so it must be one of the script constants or similar
// source and never text from a page or a listing; such text belongs in `argument`.
QString callExpression(const QString& functionSource, const QString& argument) {
    // The argument as a JSON string, which is a string literal of the script's language: it ends
    // where the JSON string ends, whatever it holds.
    const QByteArray literal = QJsonDocument(QJsonArray{argument}).toJson(QJsonDocument::Compact);
    // The argument was wrapped in an array because a QJsonDocument holds an array or an object,
    // not a bare string. Compact output has no spaces around the brackets, so dropping the first
    // and last byte leaves just the literal: a"b becomes ["a\"b"] and then "a\"b". The parentheses
    // make the source a function expression, and call() sets its `this` to the document.
    return u"("_s + functionSource + u").call(document, "_s +
           QString::fromUtf8(literal.sliced(1, literal.size() - 2)) + u")"_s;
}

// The script's `allOf` compares "i" and "n" and treats any other letter as a label lookup, so a
// new kind of lookup needs a branch there as well. A control named price, first one shown, becomes
// ["n","price",-1].
QJsonArray lookupJson(const ElementLookup& lookup) {
    const QString by = lookup.by == ElementLookup::By::Id      ? u"i"_s
                       : lookup.by == ElementLookup::By::Label ? u"l"_s
                                                               : u"n"_s;
    return QJsonArray{by, lookup.key, lookup.position};
}

QString lookupText(const ElementLookup& lookup) {
    return QString::fromUtf8(QJsonDocument(lookupJson(lookup)).toJson(QJsonDocument::Compact));
}

// Nothing from the answer is used before its shape fits the request: `p` has to be a place in
// `request.sizes`, and the two bit strings must have the lengths noted there. The request must
// therefore be the very one the script was given, or the bits would be matched to the wrong rows.
BrowserResult<WriteOutcomes> writeOutcomesFrom(const QJsonValue& answer, const FillRequest& request) {
    using R = BrowserResult<WriteOutcomes>;
    const QJsonObject object = answer.toObject();
    // A missing "p" reads as undefined, which is not a number, so an object without it fails here
    // as well.
    if (!answer.isObject() || !object.value(u"p"_s).isDouble())
        return R::failure(u"the page answered with something else"_s);
    const int profile = object.value(u"p"_s).toInt();
    // No matching profile is a valid answer, not an error: the caller gets default outcomes, and
    // the strings are not looked at.
    if (profile == -1)
        return R::success({}); // the document matches no profile
    // The script's -2, for a fill given up while it waited, ends here as a failure too.
    if (profile < 0 || profile >= request.sizes.size())
        return R::failure(u"the page answered with something else"_s);
    const QString found = object.value(u"f"_s).toString();
    const QString written = object.value(u"w"_s).toString();
    // The pair is in the order in which fillRequest() appends it: rows first, then writes.
    const auto [rows, writes] = request.sizes.at(profile);
    // An empty string passes this test, so the lengths have to be compared as well.
    const auto onlyBits = [](const QString& bits) {
        return std::all_of(bits.begin(), bits.end(), [](QChar c) { return c == u'0' || c == u'1'; });
    };
    // With sizes (3, 2), "101" and "10" pass, while "1010" or "1x1" fails. A request made only to
    // check has 0 writes, so its "w" must be empty. From here on, both lists can be indexed by row
    // and by write.
    if (found.size() != rows || written.size() != writes || !onlyBits(found) || !onlyBits(written) ||
        !object.value(u"u"_s).isArray())
        return R::failure(u"the page answered with the wrong number of outcomes"_s);
    WriteOutcomes outcomes;
    outcomes.formFound = true;
    outcomes.profile = profile;
    // As much as a status line shows.
    constexpr qsizetype MaxText = 300;
    outcomes.title = object.value(u"t"_s).toString().left(MaxText);
    // The address may be four times as long as the title, 1200 characters against 300.
    outcomes.url = object.value(u"a"_s).toString().left(4 * MaxText);
    for (QChar c : found)
        outcomes.rowsFound.append(c == u'1');
    for (QChar c : written)
        outcomes.written.append(c == u'1');
    outcomes.visible = object.value(u"v"_s).toBool();
    // A page can have any number of controls with names of any length, so both are limited: 100
    // names of at most 300 characters. An entry that is not a string is skipped and does not fail
    // the answer.
    constexpr qsizetype MaxNames = 100;
    for (const QJsonValue& name : object.value(u"u"_s).toArray())
        if (name.isString() && outcomes.uncovered.size() < MaxNames)
            outcomes.uncovered.append(name.toString().left(MaxText));
    return R::success(outcomes);
}

} // namespace lw
