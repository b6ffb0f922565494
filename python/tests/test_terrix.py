# The package terrix on the data the build makes: each call against what the
# programs answer (terrix-data find --batch, near --batch, search), twins,
# provinces, errors with the programs' messages, and DataFrame round trips.
import os
import shutil
import subprocess
import sys

import pytest

import terrix

DATA = os.environ["TERRIX_TEST_DATA"]
PROGRAM = os.environ["TERRIX_TEST_PROGRAM"]


@pytest.fixture
def ds():
    with terrix.open(DATA) as opened:
        yield opened


def program(*args, stdin=""):
    """terrix-data's standard output for args, on the same data."""
    run = subprocess.run([PROGRAM, *args[:1], "-d", DATA, *args[1:]], input=stdin,
                         capture_output=True, text=True, check=False)
    return run.stdout


def tsv(text):
    rows = [line.split("\t") for line in text.rstrip("\n").split("\n")]
    return rows[0], rows[1:]


NAMES = ["Milano", "castro", "Castro (LE)", "S. Giovanni Rotondo", "Bozen", "Xyzzy", "", "ROMA",
         "Reggio Calabria", "Cantù", "Unsere Liebe Frau im Walde-St. Felix"]


@pytest.mark.parametrize(
    "text, province, status, names",
    [
        ("Milano", None, "found", ["MILANO"]),
        ("castro", None, "ambiguous", ["CASTRO", "CASTRO"]),  # twins, in file order
        ("castro", "LE", "found", ["CASTRO"]),
        ("castro", "MI", "province mismatch", ["CASTRO", "CASTRO"]),
        ("Castro (LE)", None, "found", ["CASTRO"]),
        ("Bozen", None, "found", ["BOZEN"]),
        ("Xyzzy", None, "missing", []),
        ("", None, "missing", []),
    ],
)
def test_find(ds, text, province, status, names):
    r = ds.find(text, province=province)
    assert r.status == status
    assert [c.name for c in r.candidates] == names
    assert bool(r) == bool(names)
    if status == "found":
        assert r.comune is r.candidates[0]


def test_a_comune_has_the_batch_columns_as_attributes(ds):
    milano = ds.find("Milano").comune
    assert tuple(milano.to_dict()) == terrix.PLACE_COLUMNS
    assert milano.istat == "015146" and milano.province_code == "MI"
    assert isinstance(milano.latitude, float) and isinstance(milano.population, int)
    assert milano.population > 1_000_000
    with pytest.raises(AttributeError):
        milano.no_such_column
    with pytest.raises(AttributeError):
        milano.name = "X"


def test_exact_looks_at_stored_names_alone(ds):
    assert ds.find("S. Giovanni Rotondo").status == "found"
    assert ds.find("S. Giovanni Rotondo", exact=True).status == "missing"


def test_geocode_is_find_row_for_row(ds):
    names = NAMES * 3
    provinces = ["", "LE", "", "", "", "", "", "RM", "", "", ""] * 3
    results = ds.geocode(iter(names), provinces, jobs=2)
    assert [(r.status, r.candidates) for r in results] == [
        (ds.find(n, p).status, ds.find(n, p).candidates) for n, p in zip(names, provinces)]
    assert results[0] is results[len(NAMES)]  # equal names share their answer
    with pytest.raises(ValueError, match="1 names but 2 provinces"):
        ds.geocode(["Roma"], ["RM", "MI"])
    with pytest.raises(ValueError):
        ds.geocode(["Roma"], jobs=0)


class Named:
    def __str__(self):
        return "Castro (LE)"


def test_geocode_takes_anything_as_str_gives_it(ds):
    # None is no name; anything else is what str() makes of it, from a
    # generator as well as from a list.
    items = [None, 5, Named(), "Milano", float("nan"), "Cantù"]
    texts = ["", "5", "Castro (LE)", "Milano", "nan", "Cantù"]
    got = ds.geocode(x for x in items)
    assert [(r.status, r.candidates) for r in got] == [
        (ds.find(t).status, ds.find(t).candidates) for t in texts]
    assert [r.status for r in ds.geocode(["castro"] * 2, (p for p in [None, "LE"]))] == [
        "ambiguous", "found"]
    with pytest.raises(UnicodeEncodeError):
        ds.geocode(["Milano", "\udc80"])  # a lone surrogate has no UTF-8


def test_geocode_on_many_threads_equals_one(ds):
    names = list(ds.names())
    names += [n[:-1] for n in names[::3]] + [n.lower() for n in names[::5]]  # misses, other case
    one = ds.geocode(names, jobs=1)
    many = ds.geocode(names, jobs=4)
    assert [(r.status, r.candidates) for r in many] == [(r.status, r.candidates) for r in one]
    pandas = pytest.importorskip("pandas")
    import terrix.pandas as tp

    df = pandas.DataFrame({"c": names})
    assert tp.geocode(df, "c", ds=ds, jobs=4).equals(tp.geocode(df, "c", ds=ds, jobs=1))
    # The rows are written on many threads over what a new array of objects
    # holds (nothing, or None in every row, let go of all at once): a frame
    # made and let go leaves None's count as it was.
    nones = sys.getrefcount(None)
    for jobs in (1, 4):
        tp.geocode(df, "c", ds=ds, jobs=jobs)
    assert abs(sys.getrefcount(None) - nones) < 1000


def test_geocode_columns_equal_find_batch(ds):
    pandas = pytest.importorskip("pandas")
    import terrix.pandas as tp

    df = pandas.DataFrame({"comune": NAMES, "n": range(len(NAMES))})
    out = tp.geocode(df, "comune", ds=ds)
    assert list(out.columns) == ["comune", "n", *terrix.ANSWER_COLUMNS]
    assert out["n"].tolist() == list(range(len(NAMES)))  # the input passes through, in order
    header, rows = tsv(program("find", "--batch", stdin="\n".join(NAMES) + "\n"))
    assert header[1:] == list(terrix.ANSWER_COLUMNS)
    for column, at in zip(terrix.ANSWER_COLUMNS, range(1, len(header))):
        got = ["" if pandas.isna(v) else str(v) for v in out[column]]
        want = [row[at] for row in rows]
        if out[column].dtype.kind == "f":  # coordinates: the same numbers
            got = [f"{float(v):.6f}" if v else "" for v in got]
            want = [f"{float(v):.6f}" if v else "" for v in want]
        assert got == want, column
    assert out["latitude"].dtype == object  # a row of twins: "lat|lat", as the batch writes it
    single = tp.geocode(df[df["comune"] != "castro"], "comune", ds=ds)
    assert single["latitude"].dtype.kind == "f" and str(single["population"].dtype) == "Int64"
    assert single["candidates"].tolist() == [1, 1, 1, 1, 0, 0, 1, 1, 1, 1]


def test_geocode_keeps_the_input_frame_as_it_is(ds):
    pandas = pytest.importorskip("pandas")
    import terrix.pandas as tp

    df = pandas.DataFrame({"name": ["Roma", "castro", "Xyzzy"],
                           "n": pandas.array([1, None, 3], dtype="Int64")}, index=["z", "y", "x"])
    df.attrs["source"] = "clienti.csv"
    out = tp.geocode(df, "name", ds=ds)
    assert list(df.columns) == ["name", "n"]  # df itself gains nothing
    assert out.index.equals(df.index) and out.attrs == df.attrs
    assert out["n"].equals(df["n"]) and out["name"].equals(df["name"])
    assert out["terrix_name"].tolist() == ["ROMA", "CASTRO|CASTRO", ""]  # a name df has
    assert out["status"].tolist() == ["found", "ambiguous", "missing"]


def test_geocode_with_a_province_column(ds):
    pandas = pytest.importorskip("pandas")
    import terrix.pandas as tp

    df = pandas.DataFrame({"c": ["Castro", "Castro", "Castro"], "p": ["LE", "bg", "MI"]})
    out = tp.geocode(df, "c", province="p", ds=ds)
    assert out["status"].tolist() == ["found", "found", "province mismatch"]
    assert out["province_code"].tolist() == ["LE", "BG", "BG|LE"]


def test_near(ds):
    n = ds.near(45.4642, 9.19, k=3)
    assert [c.rank for c in n] == [1, 2, 3]
    assert n[0].name == "MILANO" and n[0].distance_km < 1
    assert n[0].distance_km <= n[1].distance_km <= n[2].distance_km
    assert ds.near(46.4983, 11.3548, german=True)[0].name == "BOZEN"
    for bad in [(91, 0), (0, 181)]:
        with pytest.raises(ValueError):
            ds.near(*bad)
    with pytest.raises(ValueError):
        ds.near(45, 9, k=0)


def test_near_columns_equal_near_batch(ds):
    pandas = pytest.importorskip("pandas")
    import terrix.pandas as tp

    points = [(45.4642, 9.19), (40.0, 12.0), (48.8566, 2.3522), (None, 9.0), (95.0, 0.0)]
    df = pandas.DataFrame({"lat": [p[0] for p in points], "lon": [p[1] for p in points]})
    out = tp.near(df, "lat", "lon", ds=ds)
    lines = "".join(f"{a} {b}\n" if a is not None else "x\n" for a, b in points)
    header, rows = tsv(program("near", "--batch", stdin=lines))
    assert out["status"].tolist() == [row[1] for row in rows]
    assert out["name"].fillna("").tolist() == [row[header.index("name")] for row in rows]
    assert [f"{v:.3f}" if v == v else "" for v in out["distance_km"]] == [
        row[header.index("distance_km")] for row in rows]


def test_search_is_the_listing(ds):
    got = [(c.name, c.province_code) for c in ds.search("bolzano")]
    want = [tuple(line.split("\t")[1:]) for line in program("search", "bolzano").splitlines()]
    assert got == want and len(got) >= 3
    assert ds.search("   ") == []


def test_comune_by_code(ds):
    assert ds.comune("015146").name == "MILANO"
    assert ds.comune(" 021008 ").name == "BOLZANO"  # the Italian name of a two-name comune
    assert ds.comune("999999") is None


def test_names(ds):
    names = list(ds.names())
    dump = program("dump").splitlines()[1:]
    assert names == [line.split("\t")[1] for line in dump]
    assert "MILANO" in names


@pytest.mark.skipif("cap" not in terrix.PLACE_COLUMNS, reason="the data hold no CAP yet")
def test_a_cap_and_a_cadastral_code(ds):
    milano = ds.find("Milano").comune
    assert "20121" in milano.cap
    assert ds.comune(milano.catastale) == milano


def test_a_former_comune_and_a_suggestion(ds):
    former = ds.find("Malgesso")  # merged into Bardello con Malgesso e Bregano in 2014
    assert former.status == "former"
    assert [c.name for c in former.candidates] == ["BARDELLO CON MALGESSO E BREGANO"]
    assert former.comune is former.candidates[0]
    suggested = ds.find("Milanno")
    assert suggested.status == "suggested" and suggested.comune is None
    assert suggested.candidates[0].name == "MILANO"


def test_several_data_sets_at_once(tmp_path):
    import threading

    other = tmp_path / "data"
    shutil.copytree(DATA, other)
    first, second = terrix.open(DATA), terrix.open(str(other))
    answers = {}

    def work(name, ds):
        answers[name] = [r.status for r in ds.geocode(list(ds.names()) * 2, jobs=2)]

    threads = [threading.Thread(target=work, args=(n, d)) for n, d in (("a", first), ("b", second))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert answers["a"] == answers["b"] and answers["a"].count("missing") == 0
    first.close()
    assert first.closed and not second.closed
    with pytest.raises(ValueError):
        first.find("Roma")
    assert second.find("Roma").status == "found"
    second.close()


@pytest.mark.parametrize(
    "damage, message",
    [
        ("missing", "fatal I/O error 2: opening {dir}/terrix.nom: file not found"),
        ("truncated", "fatal I/O error 103: opening {dir}/terrix.nom: not of the same build"),
    ],
)
def test_errors_carry_the_programs_messages(tmp_path, damage, message):
    directory = tmp_path / "data"
    shutil.copytree(DATA, directory)
    names = directory / "terrix.nom"
    if damage == "missing":
        names.unlink()
    else:
        names.write_bytes(names.read_bytes()[:-40])
    with pytest.raises(terrix.DataError) as error:
        terrix.open(str(directory))
    assert str(error.value).startswith(message.format(dir=directory))
    assert isinstance(error.value, OSError)
    assert error.value.code == int(message.split()[3].rstrip(":"))
    with terrix.open(DATA) as fine:  # nothing of the failed open is left behind
        assert fine.find("Roma").status == "found"


def test_find_data_follows_the_programs(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    assert terrix.find_data() in ("", os.path.realpath(DATA), DATA)
    shutil.copy(os.path.join(DATA, "terrix.nom"), tmp_path)
    assert terrix.find_data() == ""  # the current directory holds the data


def test_a_refused_extension_file_is_a_warning_as_in_the_programs(tmp_path):
    directory = tmp_path / "data"
    shutil.copytree(DATA, directory)
    (directory / "terrix.set").unlink()  # else the set check refuses the whole directory
    ext = directory / "terrix.ext"
    ext.write_bytes(b"XXXX" + ext.read_bytes()[4:])
    with pytest.warns(terrix.TerrixWarning, match="terrix.ext: not an extension file"):
        ds = terrix.open(str(directory))
    with ds:
        roma = ds.find("Roma").comune
        assert roma.name == "ROMA" and roma.istat is None
