// KALVO's page: builds the keypad from the engine's dialog template, implements the engine's
// view (the controls, the beep, the message boxes), and moves the state file
// between the engine's in-memory file system and the browser's local storage. The features
// (keyboard keys, clipboard, stack panel, read aloud) are classes in files of their own that
// tools/web puts before this one; each reaches the page through `host` below.
//
// Every decision about a key is the engine's (kalvo.wasm): the page only passes clicks, typing
// and the save box on, and shows what it is told.
"use strict";

(() => {
    // The numbers of the controls the engine asks the view about, as the template gives them
    // (template.ids: enter, display, mode, status, prefix, save).
    let ids = {};
    // The state file in local storage: its text (one character per byte) and its modification
    // time in seconds, which the reader checks the file's stamp against.
    const STORE_TEXT = "kalvo.ini";
    const STORE_TIME = "kalvo.ini.mtime";
    const FONT = '"Lucida Console", "DejaVu Sans Mono", Menlo, Consolas, "Liberation Mono", monospace';
    const FONT_PX = 40 / 3; // 10 points

    const calc = document.getElementById("calc");
    const boxDialog = document.getElementById("box");
    const aboutDialog = document.getElementById("about");
    const menu = document.getElementById("menu");
    const menuButton = document.getElementById("menu-button");
    const controls = new Map(); // control number -> element
    let display = null;
    let enterKey = null;
    let saveBox = null;
    let engine = null;

    // ---- Dialog units: the template's coordinates in the font's average character size.

    function measureFont() {
        const context = document.createElement("canvas").getContext("2d");
        context.font = `${FONT_PX}px ${FONT}`;
        const letters = context.measureText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const height = letters.fontBoundingBoxAscent + letters.fontBoundingBoxDescent;
        return { baseX: Math.round(letters.width / 52), baseY: Math.round(height || FONT_PX * 1.2) };
    }

    // The dialog keeps its proportions: its natural size on a wide screen, the full width of a
    // narrow one (a phone), never taller than the screen.
    function layout(template, base) {
        const width = (template.width * base.baseX) / 4;
        const height = (template.height * base.baseY) / 8;
        // The layout viewport: innerWidth grows with anything wider than the screen.
        const viewWidth = document.documentElement.clientWidth;
        const viewHeight = document.documentElement.clientHeight;
        const narrow = viewWidth < width + 40;
        let scale = narrow ? (viewWidth - 2) / width : 1; // 2: the window's border
        scale = Math.min(scale, (viewHeight - 40) / height, 3);
        if (!narrow) scale = Math.max(Math.min(scale, 1), 0.5);
        const root = document.documentElement.style;
        root.setProperty("--dux", `${(base.baseX / 4) * scale}px`);
        root.setProperty("--duy", `${(base.baseY / 8) * scale}px`);
        root.setProperty("--font-px", `${FONT_PX * scale}px`);
        root.setProperty("--dialog-width", `${width * scale}px`);
        root.setProperty("--dialog-height", `${height * scale}px`);
        document.body.classList.toggle("narrow", narrow);
    }

    function place(element, control) {
        element.style.left = `calc(var(--dux) * ${control.x})`;
        element.style.top = `calc(var(--duy) * ${control.y})`;
        element.style.width = `calc(var(--dux) * ${control.w})`;
        element.style.height = `calc(var(--duy) * ${control.h})`;
        element.classList.add("control");
        calc.appendChild(element);
    }

    // A phone's keypad: the template's rows of ten keys split into two halves of five, the
    // right half under the left, so that each key can be a thumb's size. Each key gets its
    // row, column and row span in that grid (used by the narrow layout's styles only).
    function phoneGrid(template) {
        const keys = template.controls.filter((c) => c.kind === "PushButton" || c.kind === "DefaultButton");
        const xs = [...new Set(keys.map((c) => c.x))].sort((a, b) => a - b);
        const ys = [...new Set(keys.map((c) => c.y))].sort((a, b) => a - b);
        const half = Math.ceil(xs.length / 2);
        const grid = new Map();
        for (const key of keys) {
            let column = xs.indexOf(key.x);
            let row = ys.indexOf(key.y);
            const span = ys.filter((y) => y >= key.y && y < key.y + key.h).length;
            if (column >= half) {
                column -= half;
                row += ys.length;
            }
            grid.set(key.id, { row: row + 3, column: column + 1, span }); // under two rows of fields
        }
        return { grid, columns: half, rows: 2 * ys.length };
    }

    function buildControls(template) {
        const phone = phoneGrid(template);
        const root = document.documentElement.style;
        root.setProperty("--phone-columns", phone.columns);
        root.setProperty("--phone-rows", phone.rows);
        for (const control of template.controls) {
            let element = null;
            switch (control.kind) {
            case "PushButton":
            case "DefaultButton": {
                element = document.createElement("button");
                element.type = "button";
                element.className = "key";
                element.dataset.id = control.id;
                element.setAttribute("aria-label", control.label);
                if (control.kind === "DefaultButton") {
                    // ENTER: the default button and the only tab stop; its spaced letters
                    // stand one under another.
                    enterKey = element;
                    element.classList.add("default");
                    element.textContent = control.text.trim().split(/\s+/).join("\n");
                } else {
                    element.tabIndex = -1;
                    element.textContent = control.text;
                }
                if (control.shifted) {
                    element.dataset.shifted = control.shifted;
                    element.title = `f: ${control.shifted}`;
                }
                element.disabled = control.enabled === false; // greyed: its click never arrives
                // Like the window's keys, a click does not take the focus from the display.
                element.addEventListener("mousedown", (event) => event.preventDefault());
                element.addEventListener("click", () => engine.click(control.id));
                // A touch shows the press at once, as a mouse button's :active does.
                element.addEventListener("pointerdown", () => element.classList.add("pressed"));
                for (const end of ["pointerup", "pointercancel", "pointerleave"]) {
                    element.addEventListener(end, () => element.classList.remove("pressed"));
                }
                const cell = phone.grid.get(control.id);
                element.style.setProperty("--phone-row", cell.row);
                element.style.setProperty("--phone-column", cell.column);
                element.style.setProperty("--phone-span", cell.span);
                break;
            }
            case "HiddenButton":
                continue; // the cancel button closes the window; a page has nothing to close
            case "Edit":
                element = display = document.createElement("input");
                element.type = "text";
                element.id = "display";
                element.tabIndex = -1; // no tab stop: the window's display takes a click only
                element.autocomplete = "off";
                element.spellcheck = false;
                element.setAttribute("autocapitalize", "off");
                element.setAttribute("aria-label", "display");
                element.dataset.beeps = "0";
                break;
            case "Label":
            case "CenteredLabel":
            case "SunkenLabel":
                element = document.createElement("div");
                element.className = control.kind === "Label" ? "label" : "label centered";
                if (control.kind === "SunkenLabel") element.classList.add("sunken");
                element.textContent = control.text;
                if (control.id === ids.mode) element.setAttribute("aria-label", "mode");
                if (control.id === ids.prefix) element.setAttribute("aria-label", "prefix");
                if (control.id === ids.status) element.setAttribute("aria-label", "status");
                if (control.id === ids.mode || control.id === ids.prefix) {
                    element.setAttribute("role", "status");
                    // The read-aloud region speaks them with the display's text, once.
                    element.setAttribute("aria-live", "off");
                    element.id = control.id === ids.mode ? "mode" : "prefix";
                }
                if (control.id === ids.status) element.id = "status";
                // The rows over the keys repeat what each key's title says after f.
                if (control.id === 0) {
                    element.setAttribute("aria-hidden", "true");
                    element.classList.add("shifted-row");
                }
                break;
            case "Icon":
            case "Bitmap":
                element = document.createElement("img");
                element.src = "stack-32.png";
                element.alt = "";
                element.className = "picture";
                break;
            case "CheckBox": {
                element = document.createElement("label");
                element.className = "check";
                saveBox = document.createElement("input");
                saveBox.type = "checkbox";
                saveBox.id = "save";
                element.id = "save-box";
                saveBox.addEventListener("change", () => engine.saveClicked());
                element.append(saveBox, document.createTextNode(control.text));
                break;
            }
            default:
                continue;
            }
            if (control.id !== 0) controls.set(control.id, element);
            place(element, control);
        }
    }

    // ---- Beep: a short tone, when the browser lets the page play one, and always a flash.

    let audio = null;
    function beep() {
        display.dataset.beeps = String(Number(display.dataset.beeps) + 1);
        display.classList.remove("flash");
        void display.offsetWidth; // restarts the animation
        display.classList.add("flash");
        try {
            audio = audio || new AudioContext();
            if (audio.state !== "running") return;
            const tone = audio.createOscillator();
            const gain = audio.createGain();
            tone.frequency.value = 880;
            gain.gain.setValueAtTime(0.15, audio.currentTime);
            gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + 0.12);
            tone.connect(gain).connect(audio.destination);
            tone.start();
            tone.stop(audio.currentTime + 0.12);
        } catch (error) {
            audio = null;
        }
    }
    // The first click lets the page's audio start.
    document.addEventListener("pointerdown", () => {
        if (audio && audio.state === "suspended") audio.resume();
    }, { capture: true });

    // ---- Message boxes: modal, one after another, the focus restored after the last.

    const boxQueue = [];
    let focusAfterBox = null;
    function showNextBox() {
        if (boxDialog.open || boxQueue.length === 0) return;
        const { text, warning } = boxQueue.shift();
        document.getElementById("box-text").textContent = text;
        document.getElementById("box-icon").textContent = warning ? "\u26A0" : "";
        boxDialog.showModal();
        document.getElementById("box-ok").focus();
    }
    boxDialog.addEventListener("close", () => {
        if (boxQueue.length > 0) {
            showNextBox();
        } else if (focusAfterBox) {
            const action = focusAfterBox;
            focusAfterBox = null;
            action();
        }
    });
    function whenNoBox(action) {
        if (boxDialog.open || boxQueue.length > 0) {
            focusAfterBox = action;
        } else {
            action();
        }
    }

    // ---- The engine's view of the page (kalvo.wasm calls it as Module.kalvoView; it never
    // calls back into the engine).

    // The display shows the engine's text whole: an input drops CR and LF (character mode shows
    // codes 10 and 13) and draws the other control codes as nothing, so each code 0-31 and 127
    // is shown as its picture (U+2400-U+241F, U+2421) and read back as the code. The pictures
    // are beyond Latin-1, so typing can never put one there.
    const shownText = (text) => text.replace(/[\x00-\x1f\x7f]/g, (c) =>
        String.fromCharCode(c === "\x7f" ? 0x2421 : 0x2400 + c.charCodeAt(0)));
    const engineText = (shown) => shown.replace(/[\u2400-\u241f\u2421]/g, (c) =>
        String.fromCharCode(c === "\u2421" ? 0x7f : c.charCodeAt(0) - 0x2400));

    const textControl = (id) => (id === ids.display ? display : controls.get(id));
    const view = {
        text(id) {
            if (id === ids.display) return engineText(display.value);
            const element = controls.get(id);
            return element && id !== ids.save ? element.textContent : "";
        },
        setText(id, text) {
            if (id === ids.display) {
                const shown = shownText(text);
                if (display.value !== shown) display.value = shown;
                return;
            }
            const element = textControl(id);
            if (element && id !== ids.save) element.textContent = text;
        },
        limitText(id, maxChars) {
            if (id === ids.display) display.maxLength = maxChars;
        },
        checkState(id) {
            if (id !== ids.save) return 0;
            return saveBox.indeterminate ? 2 : saveBox.checked ? 1 : 0;
        },
        setCheckState(id, state) {
            if (id !== ids.save) return;
            saveBox.indeterminate = state === 2;
            saveBox.checked = state === 1;
        },
        enableControl(id, enabled) {
            if (id === ids.save) saveBox.disabled = !enabled;
            else if (controls.has(id)) controls.get(id).disabled = !enabled;
        },
        showControl(id, visible) {
            const element = controls.get(id);
            if (element) element.hidden = !visible;
        },
        focusControl(id) {
            if (id !== ids.display) return;
            whenNoBox(() => {
                display.focus();
                display.select();
            });
        },
        focusPreviousTabStop() {
            whenNoBox(() => enterKey.focus());
        },
        beep,
        messageBox(text, warning) {
            boxQueue.push({ text, warning });
            showNextBox();
        },
    };

    // ---- Typing into the display: only Latin-1 characters reach it, as in the window.

    function wireDisplay() {
        display.addEventListener("beforeinput", (event) => {
            const text = event.data ?? (event.dataTransfer ? event.dataTransfer.getData("text/plain") : "");
            for (const c of text || "") {
                if (c.codePointAt(0) > 0xff) {
                    event.preventDefault();
                    return;
                }
            }
        });
        display.addEventListener("input", () => engine.displayUpdate());
    }

    // Enter is the ENTER key wherever the focus is in the calculator, as the window's default
    // button; the open menu and the dialogs keep their own keys.
    document.addEventListener("keydown", (event) => {
        if (event.key !== "Enter" || event.isComposing || event.defaultPrevented) return;
        if (boxDialog.open || aboutDialog.open || !menu.hidden) return;
        if (event.target instanceof HTMLButtonElement && event.target !== enterKey) return;
        event.preventDefault();
        enterKey.click();
    });

    // ---- The state file: local storage <-> the engine's file system.

    function latin1(bytes) {
        let text = "";
        for (let i = 0; i < bytes.length; i += 8192) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        }
        return text;
    }

    function bytesOf(text) {
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
        return bytes;
    }

    function putFile(FS, path, bytes, seconds) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, bytes);
        FS.utime(path, seconds * 1000, seconds * 1000);
    }

    function restoreState(module) {
        const text = localStorage.getItem(STORE_TEXT);
        if (text === null) return;
        const seconds = Number(localStorage.getItem(STORE_TIME)) || 0;
        putFile(module.FS, engine.statePath, bytesOf(text), seconds);
    }

    function keepState(module) {
        engine.save();
        const FS = module.FS;
        let file = null;
        try {
            file = { bytes: FS.readFile(engine.statePath), time: FS.stat(engine.statePath).mtime };
        } catch (error) {
            file = null; // the box is clear: no file
        }
        try {
            if (file) {
                localStorage.setItem(STORE_TEXT, latin1(file.bytes));
                localStorage.setItem(STORE_TIME, String(Math.floor(file.time.getTime() / 1000)));
            } else {
                localStorage.removeItem(STORE_TEXT);
                localStorage.removeItem(STORE_TIME);
            }
        } catch (error) {
            // Storage full or refused: the last kept state stays as it was.
        }
    }

    function exportState(module) {
        const path = engine.exportPath();
        const bytes = module.FS.readFile(path);
        module.FS.unlink(path);
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
        link.download = "kalvo.ini";
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }

    async function importState(module, file) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const path = "/kalvo/import/kalvo.ini";
        putFile(module.FS, path, bytes, Math.floor(file.lastModified / 1000));
        engine.importFile(path); // reads the copy, then removes it
    }

    // ---- The menu: About, Export, Import.

    function closeMenu() {
        menu.hidden = true;
        menuButton.setAttribute("aria-expanded", "false");
    }

    function wireMenu(module, about) {
        const close = () => {
            menu.hidden = true;
            menuButton.setAttribute("aria-expanded", "false");
        };
        const open = (x, y) => {
            menu.hidden = false;
            menu.style.left = `${Math.min(x, window.innerWidth - menu.offsetWidth - 4)}px`;
            menu.style.top = `${Math.min(y, window.innerHeight - menu.offsetHeight - 4)}px`;
            menuButton.setAttribute("aria-expanded", "true");
            menu.querySelector("button:not(:disabled)").focus();
        };
        menuButton.addEventListener("click", () => {
            if (!menu.hidden) return close();
            for (const listener of menuListeners) listener();
            const rect = menuButton.getBoundingClientRect();
            open(rect.left, rect.bottom);
        });
        // The window has its About item on the right-click menu; so has the page.
        calc.addEventListener("contextmenu", (event) => {
            if (event.target === display) return;
            event.preventDefault();
            for (const listener of menuListeners) listener();
            open(event.clientX, event.clientY);
        });
        document.addEventListener("pointerdown", (event) => {
            if (!menu.hidden && !menu.contains(event.target) && event.target !== menuButton) close();
        });
        menu.addEventListener("keydown", (event) => {
            const items = [...menu.querySelectorAll("button:not(:disabled)")];
            const at = items.indexOf(document.activeElement);
            if (event.key === "Escape") {
                close();
                menuButton.focus();
            } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
                event.preventDefault();
                const step = event.key === "ArrowDown" ? 1 : items.length - 1;
                items[(at + step) % items.length].focus();
            }
        });
        document.getElementById("about-item").addEventListener("click", () => {
            close();
            document.getElementById("about-caption").textContent = about.caption;
            document.getElementById("about-text").textContent = about.text;
            const url = document.getElementById("about-url");
            url.textContent = about.url;
            url.href = about.url;
            aboutDialog.showModal();
            aboutDialog.querySelector("button").focus();
        });
        document.getElementById("export-item").addEventListener("click", () => {
            close();
            exportState(module);
        });
        const picker = document.getElementById("import-file");
        document.getElementById("import-item").addEventListener("click", () => {
            close();
            picker.value = "";
            picker.click();
        });
        picker.addEventListener("change", () => {
            if (picker.files.length > 0) importState(module, picker.files[0]);
        });
    }

    // ---- What the page's features (keyboard keys, clipboard, stack panel, read aloud) reach:
    // the engine through calls that tell every listener about the change, the controls, the
    // menu and the message box. Each feature is a class in its own file that registers itself
    // in kalvoFeatures; the page makes each once the keypad is built.

    const changeListeners = [];
    const menuListeners = [];
    const changed = () => {
        for (const listener of changeListeners) listener();
    };
    const host = {
        get display() {
            return display;
        },
        module: null,
        started: false, // the engine has started: its state can be read
        /// A C entry point of the module, through cwrap.
        call: (name, returns, args) => host.module.cwrap(name, returns, args || []),
        /// The key with this control number.
        button: (id) => controls.get(id),
        /// Performs an engine call as a key; the listeners then see its result.
        perform(action) {
            action();
            changed();
        },
        onChange: (listener) => changeListeners.push(listener),
        /// Called each time the menu opens, before it shows (to fill in what it copies).
        onMenu: (listener) => menuListeners.push(listener),
        /// Adds a group of items to the menu above the About item, a line after the group.
        addMenuItems(...items) {
            const line = document.createElement("hr");
            line.setAttribute("role", "separator");
            document.getElementById("about-item").before(...items, line);
        },
        closeMenu: () => closeMenu(),
        /// A modal box of the page's own (not the engine's), with the same look.
        messageBox: (text) => view.messageBox(text, true),
        /// A box, the About box or the menu is open: keys belong to it.
        busy: () => boxDialog.open || aboutDialog.open || !menu.hidden,
        /// A remembered choice of the page (local storage, never the kalvo.ini text).
        setting(name) {
            try {
                return localStorage.getItem(`kalvo.${name}`) === "1";
            } catch (error) {
                return false;
            }
        },
        setSetting(name, on) {
            try {
                localStorage.setItem(`kalvo.${name}`, on ? "1" : "0");
            } catch (error) {
                // Storage refused: the choice holds for this visit.
            }
        },
        /// Re-lays out the page (a feature changed what it shows).
        relayout: () => {},
    };

    // ---- Start.

    createKalvo({ kalvoView: view }).then((module) => {
        host.module = module;
        const call = host.call;
        // Each call that can change what the engine holds tells the listeners.
        const acting = (fn) => (...args) => {
            fn(...args);
            changed();
        };
        engine = {
            start: (() => {
                const start = call("kalvo_start", null);
                return () => {
                    start();
                    host.started = true;
                    changed();
                };
            })(),
            click: acting(call("kalvo_click", null, ["number"])),
            displayUpdate: acting(call("kalvo_display_update", null)),
            saveClicked: acting(call("kalvo_save_clicked", null)),
            save: call("kalvo_save", null),
            exportPath: call("kalvo_export", "string"),
            importFile: acting(call("kalvo_import", null, ["string"])),
            statePath: call("kalvo_state_path", "string")(),
        };
        host.engine = engine;
        const template = JSON.parse(call("kalvo_template", "string")());
        ids = template.ids;
        const about = JSON.parse(call("kalvo_about", "string")());
        document.getElementById("caption-text").textContent = template.caption.trim();

        const base = measureFont();
        layout(template, base);
        window.addEventListener("resize", () => layout(template, base));
        host.relayout = () => layout(template, base);
        buildControls(template);
        wireDisplay();
        wireMenu(module, about);

        for (const Feature of globalThis.kalvoFeatures || []) new Feature(host);

        restoreState(module);
        engine.start();
        enterKey.focus({ preventScroll: true });

        // Kept when the page is hidden or closed, as the window keeps it at its close.
        document.addEventListener("visibilitychange", () => {
            if (document.visibilityState === "hidden") keepState(module);
        });
        window.addEventListener("pagehide", () => keepState(module));

        document.body.dataset.ready = "1";
        performance.mark("kalvo-ready");
    });

    if ("serviceWorker" in navigator && location.protocol !== "file:") {
        window.addEventListener("load", () => navigator.serviceWorker.register("sw.js"));
    }
})();
